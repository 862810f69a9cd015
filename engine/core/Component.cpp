/*
 * Holds the parts of Component that reach into its game object, the world or the type registry.
 * SetEnabled records the flag first and involves the world only for an awake component on an
 * active object.
 */
#include <engine/core/ComponentRegistry.h>
#include <engine/core/GameObject.h>
#include <engine/core/World.h>

#include <cxxabi.h>

#include <cstdlib>

namespace engine {

Transform& Component::transform() const {
    return _gameObject->transform();
}

std::string Component::TypeName() const {
    if (const ComponentType* type = ComponentRegistry::Instance().TypeOf(*this)) {
        return type->name;
    }
    int status = 0;
    // The demangler returns a malloc'ed buffer, or null on failure; free accepts both.
    char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : typeid(*this).name();
    std::free(demangled);
    // Keeps what follows the last scope: "engine::Mixer" would become "Mixer".
    if (auto scope = name.rfind("::"); scope != std::string::npos) {
        name.erase(0, scope + 2);
    }
    return name;
}

void Component::SetEnabled(bool enabled) {
    // Setting the same state again returns early, so the world is not told twice.
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    if (_gameObject == nullptr || !_awake || !_gameObject->activeInHierarchy()) {
        return;
    }
    if (enabled) {
        _gameObject->_world->EnableComponent(*this);
    } else {
        _gameObject->_world->DisableComponent(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _gameObject != nullptr && _gameObject->activeInHierarchy();
}

} // namespace engine
