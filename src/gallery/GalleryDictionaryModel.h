#pragma once

#include "gallery/IGalleryListModel.h"

#include "masterdata/records/MasterDictionaryWord.h"

#include <string>
#include <vector>

namespace ostrel {

// One dictionary word as the words tab shows it.
class GalleryDictionaryContentModel {
public:
    // The ruby gets its lead-in; a backslash-n in the description is a line break.
    explicit GalleryDictionaryContentModel(const MasterDictionaryWord& word);

    const std::string& Name() const { return _name; }
    const std::string& Ruby() const { return _ruby; }
    const std::string& Description() const { return _description; }

    static constexpr const char* RubyPrefix = "ー　";

private:
    std::string _name;
    std::string _ruby;
    std::string _description;
};

// The words tab: the unlocked words that have a description.
class GalleryDictionaryModel final : public IGalleryListModel {
public:
    explicit GalleryDictionaryModel(const std::vector<const MasterDictionaryWord*>& words);

    const std::vector<GalleryDictionaryContentModel>& ContentModels() const { return _contentModels; }

private:
    std::vector<GalleryDictionaryContentModel> _contentModels;
};

} // namespace ostrel
