#pragma once

#include <engine/core/Component.h>
#include <engine/core/GameObject.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/time/Time.h>

#include <fmt/format.h>

#include <cctype>
#include <string>
#include <typeinfo>

namespace game {

namespace detail {
// The unqualified C++ name of a type ("GameManager").
std::string SingletonTypeName(const std::type_info& type);
} // namespace detail

// A component of which the game has exactly one, reached through T::Instance(): found among the loaded
// objects, or created on an object of its own on first use, and kept across scene loads. A duplicate is
// reported and removed. Once the instance is destroyed (the game shutting down) Instance() gives null
// instead of making a new one.
template <typename T>
class SingletonComponent : public engine::Component {
public:
    static bool IsAwakened() { return _isAwakened; }
    static bool IsStarted() { return _isStarted; }
    static bool IsDestroyed() { return _isDestroyed; }

    static T* Instance() {
        if (T* registered = _instance.Get()) {
            return registered;
        }
        if (_isDestroyed) {
            return nullptr;
        }
        T* found = FindExistingInstance();
        if (found == nullptr) {
            found = CreateNewInstance();
        }
        _instance = found;
        return found;
    }

    // Forgets the instance and the three flags: a new run (tests start each from here).
    static void ResetSingletonState() {
        _instance = nullptr;
        _isAwakened = false;
        _isStarted = false;
        _isDestroyed = false;
    }

    // Enables the trace lines of PrintLog and PrintWarn.
    bool PrintTrace = false;

protected:
    // The creation step. A derived class that replaces it becomes the instance only through Instance().
    void Awake() override {
        if (_instance.Get() == nullptr) {
            _instance = static_cast<T*>(this);
            engine::DontDestroyOnLoad(&gameObject());
        } else if (_instance.Get() != this) {
            engine::Log::Warning("{0}: a second instance on \"{1}\" is ignored", TypeName(), gameObject().name);
            NotifyInstanceRepeated();
            return;
        }
        if (!_isAwakened) {
            PrintLog("Awake() on \"{0}\"", gameObject().name);
            SingletonAwakened();
            _isAwakened = true;
        }
    }

    void Start() override {
        if (!_isStarted) {
            PrintLog("Start() on \"{0}\"", gameObject().name);
            SingletonStarted();
            _isStarted = true;
        }
    }

    void OnDestroy() override {
        if (_instance.Get() != this) {
            return;
        }
        // The registration stays: the flag keeps Instance() from making a new object while the game ends.
        _isDestroyed = true;
        PrintLog("OnDestroy() on \"{0}\"", gameObject().name);
        SingletonDestroyed();
    }

    virtual void SingletonAwakened() {}
    virtual void SingletonStarted() {}
    virtual void SingletonDestroyed() {}
    // Removes the duplicate component from its object.
    virtual void NotifyInstanceRepeated() { engine::Destroy(this); }

    template <typename... Args>
    void PrintLog(fmt::format_string<Args...> format, Args&&... args) const {
        if (PrintTrace) {
            engine::Log::Info("{0}", TraceLine(fmt::format(format, std::forward<Args>(args)...)));
        }
    }
    template <typename... Args>
    void PrintWarn(fmt::format_string<Args...> format, Args&&... args) const {
        if (PrintTrace) {
            engine::Log::Warning("{0}", TraceLine(fmt::format(format, std::forward<Args>(args)...)));
        }
    }
    template <typename... Args>
    void PrintError(fmt::format_string<Args...> format, Args&&... args) const {
        engine::Log::Error("{0}", TraceLine(fmt::format(format, std::forward<Args>(args)...)));
    }

private:
    static std::string TypeName() { return detail::SingletonTypeName(typeid(T)); }

    static std::string TraceLine(const std::string& message) {
        std::string name = TypeName();
        for (char& c : name) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return fmt::format("<b>[{0}][{1}] {2} </b>", engine::Time::FrameCount(), name, message);
    }

    static T* FindExistingInstance() { return engine::FindObjectOfType<T>(); }

    static T* CreateNewInstance() {
        engine::GameObject* holder = engine::GameObject::Create("__" + TypeName() + " (Singleton)");
        return holder->AddComponent<T>();
    }

    static inline engine::WeakRef<T> _instance;
    static inline bool _isAwakened = false;
    static inline bool _isStarted = false;
    static inline bool _isDestroyed = false;
};

} // namespace game
