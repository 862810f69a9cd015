/*
 * Gives each new object the next id, counting from 1, and its own life token.
 */
#include <engine/core/Object.h>

namespace engine {

namespace {
InstanceId gNextInstanceId = 1;
} // namespace

Object::Object() : _instanceId(gNextInstanceId++), _life(std::make_shared<char>(0)) {}

} // namespace engine
