#pragma once

#include <engine/prefs/PrefsStore.h>

#include <map>

namespace engine {

// Preferences that live only as long as the process: the store before the game installs its database, and
// the store of tests.
class MemoryPrefsStore final : public PrefsStore {
public:
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override { _values.clear(); }
    std::optional<PrefValue> Read(std::string_view key) const override;
    bool Write(std::string_view key, const PrefValue& value) override;

private:
    std::map<std::string, PrefValue, std::less<>> _values;
};

} // namespace engine
