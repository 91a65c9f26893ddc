/*
 * Turns master word rows into strings ready for display, so the view has no formatting left to do.
 */
#include "gallery/GalleryDictionaryModel.h"

#include "engine/serial/Utf8.h"

namespace ostrel {

// A missing ruby still yields the bare RubyPrefix, while a missing name or description becomes
// empty.
GalleryDictionaryContentModel::GalleryDictionaryContentModel(const MasterDictionaryWord& word)
    : _name(word.Value().value_or("")),
      _ruby(RubyPrefix + word.Ruby().value_or("")),
      _description(engine::serial::ReplaceAll(word.Description().value_or(""), "\\n", "\n"))
{
}

GalleryDictionaryModel::GalleryDictionaryModel(const std::vector<const MasterDictionaryWord*>& words)
{
    _contentModels.reserve(words.size());
    for (const MasterDictionaryWord* word : words)
        _contentModels.emplace_back(*word);
}

} // namespace ostrel
