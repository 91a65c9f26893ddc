#pragma once

#include "masterdata/database/MemoryDatabase.h"
#include "masterdata/records/MasterCharacter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ostrel::testing {

// A small harbour romance for the gallery and profile screens:
// chapter 1 "港" of character 200 (sub-chapter 10 "第一話", stories 101 "出会い" and 102
// "約束"), chapter 2 "丘" of character 300 (sub-chapter 20 "第二話", story 201 "霧の港"); the
// heroine 100 and character 400 have no chapter. 200 has a second style, a second pose and
// both; 300 names a second style whose picture set does not exist.
// Stills 1 (story 101) and 2 (story 201); backgrounds 1 (not in the gallery), 2 (story 201),
// 3 (not in the gallery), 4 (story 102); words 1 to 4; picture sets 1 to 8.
std::vector<uint8_t> GalleryMasterFile();
std::shared_ptr<const MemoryDatabase> GalleryDatabase();

// Every picture the master file names, as addresses.
std::vector<std::string> GalleryPictureAddresses();

// The row of the character, kept alive with its database.
std::shared_ptr<const MasterCharacter> CharacterRow(const std::shared_ptr<const MemoryDatabase>& database, int32_t id);

} // namespace ostrel::testing
