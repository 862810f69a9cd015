/*
 * Reduces a type's name to the part after its last "::", falling back to the raw name when
 * demangling fails.
 */
#include <game/SingletonComponent.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace game::detail {

std::string SingletonTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates with malloc, so free must release it.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled != nullptr ? demangled.get() : type.name();
    auto separator = name.rfind("::");
    return separator == std::string::npos ? name : name.substr(separator + 2);
}

} // namespace game::detail
