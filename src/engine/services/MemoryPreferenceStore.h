#pragma once

#include "engine/services/PreferenceStore.h"

namespace engine {

// A preference store that lives and dies with the process; Save records a snapshot.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    void Save() override
    {
        ++_saveCount;
        _saved = Values();
    }

    int SaveCount() const { return _saveCount; }
    // The values as of the last Save.
    const std::map<std::string, Value>& SavedValues() const { return _saved; }

private:
    int _saveCount = 0;
    std::map<std::string, Value> _saved;
};

} // namespace engine
