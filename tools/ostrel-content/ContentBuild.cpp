/*
 * Turns the content sources into the output directory, making only what has changed. Plan loads
 * and checks all sources and returns a list of outputs, each with a recipe text and a function
 * that makes its bytes. Run hashes every recipe with the maker, compares the result with the
 * manifest of the last build and makes what is due, first the serial outputs on the calling
 * thread, then the rest on a few workers. It then removes outputs that are no longer planned,
 * saves the manifest and only at the end throws the first fault. Workers share the key map, the
 * report and the progress count under one mutex.
 */
#include "ContentBuild.h"

#include "ArtSources.h"
#include "MasterCheck.h"
#include "MasterSources.h"
#include "ScenarioCheck.h"
#include "SoundSources.h"
#include "TextSources.h"
#include "WavFile.h"

#include "engine/assets/AssetAddress.h"
#include "engine/io/ReadWholeFile.h"
#include "engine/io/WriteFileAtomically.h"
#include "engine/serial/Json.h"
#include "engine/serial/Png.h"
#include "engine/serial/Sha256.h"
#include "masterdata/scenario/SpreadSheetReader.h"
#include "masterdata/scenario/Story.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace ostrel::content {
namespace {

constexpr size_t MaxManifestBytes = size_t(16) << 20;
constexpr const char* MasterDataPath = "Master/MasterData_1_0.bytes";

// One file of the output: where it goes, what it is made from, how to make it.
struct Planned {
    // Relative to the output directory; also the name under which the manifest knows the file.
    std::string path;
    // Everything the bytes depend on except the maker. An input left out of it would change
    // without the file being made again.
    std::string recipe;
    // Runs after Plan has returned and perhaps on another thread, so it has to own or share
    // whatever it reads.
    std::function<std::vector<uint8_t>()> make;
    // Made on the calling thread: the scenario import's text search stays on one thread.
    bool serial = false;
};

std::vector<uint8_t> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

std::vector<ScenarioSheet> ReadSheets(const std::filesystem::path& directory)
{
    std::vector<ScenarioSheet> sheets;
    std::error_code error;
    // If the directory cannot be opened the loop runs zero times, and the error is reported after
    // it.
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (entry.path().extension() != ".csv")
            continue;
        ScenarioSheet sheet {entry.path(), entry.path().stem().string(), {}};
        try {
            sheet.cells = SpreadSheetReader::ReadFile(entry.path());
        } catch (const std::exception& fault) {
            // ContentError puts the path in front itself, so a message that already starts with it
            // is trimmed to keep it from appearing twice.
            const std::string message = fault.what();
            const std::string prefix = entry.path().string() + ": ";
            throw ContentError(entry.path(), message.starts_with(prefix) ? message.substr(prefix.size()) : message);
        }
        sheets.push_back(std::move(sheet));
    }
    if (error)
        throw ContentError(directory, "cannot list the scenario sheets: " + error.message());
    // Directory order is unspecified; sorting keeps the plan, and with it the fault reported
    // first, the same on every machine.
    std::sort(sheets.begin(), sheets.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return sheets;
}

// Gives output path to key. An empty result makes every output due, and Run then removes nothing,
// since it deletes only files the manifest lists.
std::map<std::string, std::string> ReadManifest(const std::filesystem::path& path)
{
    std::map<std::string, std::string> keys;
    if (!std::filesystem::exists(path))
        return keys;
    try {
        const std::vector<uint8_t> text = engine::ReadWholeFile(path, MaxManifestBytes);
        const nlohmann::json manifest
            = engine::serial::Json::Parse(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
        for (const auto& [file, key] : manifest.at("outputs").items())
            keys.emplace(file, key.get<std::string>());
    } catch (const std::exception&) {
        // A damaged manifest only costs a full rebuild.
        keys.clear();
    }
    return keys;
}

void WriteManifest(const std::filesystem::path& path, const std::map<std::string, std::string>& keys)
{
    nlohmann::ordered_json outputs = nlohmann::ordered_json::object();
    for (const auto& [file, key] : keys)
        outputs[file] = key;
    engine::WriteFileAtomically(path, nlohmann::ordered_json {{"outputs", outputs}}.dump(1) + "\n");
}

// The checks run before the first output is planned, so a fault in rows, art or sheets stops the
// build while the output directory is still untouched.
std::vector<Planned> Plan(const std::filesystem::path& content)
{
    const MasterSources master = MasterSources::Load(content / "master");
    // Held by the makers, which run after this returns.
    const auto art = std::make_shared<const ArtSources>(ArtSources::Load(content / "art"));
    const auto sound = std::make_shared<const SoundSources>(SoundSources::Load(content / "sound"));
    const TextSources texts = TextSources::Load(content / "texts");
    auto sheets = std::make_shared<std::vector<ScenarioSheet>>(ReadSheets(content / "scenario"));

    std::set<std::string, std::less<>> sheetNames;
    for (const ScenarioSheet& sheet : *sheets)
        sheetNames.insert(sheet.name);
    MasterCheck::Check(master, *art, sheetNames);
    for (const ScenarioSheet& sheet : *sheets)
        ScenarioCheck::Check(sheet, master, *art);

    std::vector<Planned> planned;
    planned.push_back({MasterDataPath, master.Recipe(), [file = master.File()] { return file; }});

    const auto database = std::make_shared<const MemoryDatabase>(master.File());
    // Dictionary words are applied to every story, so all the rows go into each story's recipe:
    // changing one word makes all stories anew.
    const std::string words = master.Rows("dictionary_word").dump();
    for (size_t i = 0; i < sheets->size(); ++i) {
        const ScenarioSheet& sheet = (*sheets)[i];
        const MasterStory* row = nullptr;
        // MasterCheck has made sure that each story row has a sheet; this is the other direction,
        // a sheet that no row names.
        if (!database->MasterStoryTable().TryFindBySheetName(std::string_view(sheet.name), row))
            throw ContentError(sheet.path, "no story row (master/story.json) has the SheetName \"" + sheet.name + "\"");
        const int32_t id = row->Id();
        const std::vector<uint8_t> text = engine::ReadWholeFile(sheet.path, std::filesystem::file_size(sheet.path) + 1);
        // The separator keeps the three parts of the recipe apart, so text moving from one part to
        // the next still changes the key.
        planned.push_back({"Master/Scenario/" + std::to_string(id) + ".bytes",
            std::string(text.begin(), text.end()) + "\x1f" + words + "\x1f" + std::to_string(id),
            [sheets, i, id, database] {
                // Looked up by index in the shared vector, which therefore must not be reordered
                // or shrunk once Plan has handed out the makers.
                const ScenarioSheet& source = (*sheets)[i];
                Story story;
                try {
                    story = Story::ParseSpreadSheet(source.cells);
                } catch (const std::exception& fault) {
                    throw ContentError(source.path, fault.what());
                }
                story.Id = id;
                story.ApplyDictionaryWord(database->MasterDictionaryWordTable().All());
                return story.Encode();
            },
            true});
    }
    for (PlannedPicture& picture : art->Plan(master)) {
        // The maker captures art without naming it in its body: that keeps the sources alive for
        // whatever draw refers to.
        planned.push_back({picture.address + ".png", std::move(picture.recipe), [art, draw = std::move(picture.draw)] {
                               const Canvas canvas = draw();
                               return engine::serial::Png::EncodeRgba8(
                                   uint32_t(canvas.Width()), uint32_t(canvas.Height()), canvas.Rgba8());
                           }});
    }
    for (PlannedSound& clip : sound->Plan(master)) {
        planned.push_back({clip.address + ".wav", std::move(clip.recipe),
            [sound, render = std::move(clip.render)] { return WavFile::Encode(render(), Synth::SampleRate); }});
    }
    // These texts are their own recipe, as the bytes are written out unchanged.
    for (auto& [path, text] : texts.Outputs())
        planned.push_back({path, text, [bytes = Bytes(text)] { return bytes; }});
    return planned;
}

} // namespace

BuildReport ContentBuild::Run(const std::filesystem::path& content, const std::filesystem::path& output,
    const std::string& maker, const std::function<void(size_t done, size_t total)>& progress)
{
    std::vector<Planned> planned = Plan(content);
    // Hashed once, so a large maker is not hashed again for every output.
    const std::string makerDigest = engine::serial::Sha256::HexDigest(maker);

    const std::filesystem::path manifestPath = output / ManifestName;
    const std::map<std::string, std::string> previous = ReadManifest(manifestPath);
    // Starts as the old manifest; an entry is replaced after its file is written and erased when
    // making it fails, so even a partly failed build leaves a true record.
    std::map<std::string, std::string> keys = previous;
    std::vector<size_t> due;
    std::vector<std::string> dueKeys(planned.size());
    for (size_t i = 0; i < planned.size(); ++i) {
        const std::string key
            = engine::serial::Sha256::HexDigest(makerDigest + "\n" + planned[i].path + "\n" + planned[i].recipe);
        // Due when the output is new, its key differs or its file is gone. The file's contents are
        // not compared, so an edit made by hand in the output stays until the key changes.
        const auto known = previous.find(planned[i].path);
        if (known == previous.end() || known->second != key
            || !std::filesystem::is_regular_file(output / planned[i].path))
            due.push_back(i);
        dueKeys[i] = key;
    }

    BuildReport report;
    report.outputs = planned.size();
    std::mutex mutex;
    // One slot for each planned output, so threads never share a slot and the fault thrown at the
    // end is the first in plan order, whichever thread failed first.
    std::vector<std::exception_ptr> faults(planned.size());
    size_t done = 0;
    const auto make = [&](size_t i) {
        try {
            const std::vector<uint8_t> bytes = planned[i].make();
            const std::filesystem::path path = output / planned[i].path;
            std::filesystem::create_directories(path.parent_path());
            engine::WriteFileAtomically(path, bytes);
            // Taken only now, so making and writing run side by side. The progress callback is
            // called under this lock, on whichever thread made the file: calls never overlap, and
            // a slow callback holds up the other workers.
            const std::lock_guard lock(mutex);
            keys[planned[i].path] = dueKeys[i];
            ++report.written;
            ++done;
            if (progress)
                progress(done, due.size());
        } catch (...) {
            // The lock taken in the try block is released before the handler starts, so locking
            // again cannot deadlock. A throwing progress callback lands here too and counts as a
            // fault of this output.
            const std::lock_guard lock(mutex);
            // The file is no longer what the manifest says made it.
            keys.erase(planned[i].path);
            faults[i] = std::current_exception();
        }
    };
    std::vector<size_t> parallel;
    for (const size_t i : due) {
        if (planned[i].serial)
            make(i);
        else
            parallel.push_back(i);
    }
    std::atomic<size_t> next = 0;
    // hardware_concurrency may return 0 when the count is unknown: 0 gives one worker, 2 gives
    // two, 16 gives four.
    const size_t workers = std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), 4);
    std::vector<std::thread> threads;
    for (size_t w = 0; w < std::min(workers, parallel.size()); ++w) {
        threads.emplace_back([&] {
            // Each increment hands out an index once, so no two workers make the same file; a
            // worker ends when its index passes the list. make catches what goes wrong, since an
            // exception leaving a thread would end the program.
            for (size_t at = next++; at < parallel.size(); at = next++)
                make(parallel[at]);
        });
    }
    // After the joins the keys, report and faults are read without the mutex.
    for (std::thread& thread : threads)
        thread.join();

    std::set<std::string> current;
    for (const Planned& file : planned)
        current.insert(file.path);
    // Walks previous because keys is changed inside the loop.
    for (const auto& [path, key] : previous) {
        // Only names this build could have made: a manifest is no licence to delete elsewhere.
        if (current.contains(path) || !engine::AssetAddress::IsValid(path))
            continue;
        std::error_code ignored;
        if (std::filesystem::remove(output / path, ignored))
            ++report.removed;
        keys.erase(path);
    }
    // A build that changed nothing leaves the manifest untouched.
    if (keys != previous) {
        std::filesystem::create_directories(output);
        WriteManifest(manifestPath, keys);
    }
    // Comes after the manifest is saved, so the next run makes only the outputs that failed and
    // not those already done.
    for (const std::exception_ptr& fault : faults) {
        if (fault)
            std::rethrow_exception(fault);
    }
    return report;
}

} // namespace ostrel::content
