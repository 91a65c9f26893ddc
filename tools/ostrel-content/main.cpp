// ostrel-content: builds the sample content the client loads.
//   ostrel-content CONTENT -o DIRECTORY
// Reads the sources under CONTENT, checks them, and writes into DIRECTORY every file whose
// sources changed since the last build. A bad source is one line on standard error naming
// the file, and for a cell its row and column, with exit status 2; nothing is written then.
#include "ContentBuild.h"

#include "engine/io/ReadWholeFile.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstring>
#include <elf.h>
#include <iostream>
#include <link.h>
#include <unistd.h>

namespace {

constexpr int Failure = 2;
constexpr size_t MaxProgramBytes = size_t(1) << 30;

// The linker's build id of this program, read from its loaded notes; empty without one.
int FindBuildId(dl_phdr_info* info, size_t, void* data)
{
    auto& id = *static_cast<std::string*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_NOTE)
            continue;
        const auto* at = reinterpret_cast<const uint8_t*>(info->dlpi_addr + header.p_vaddr);
        const uint8_t* end = at + header.p_memsz;
        while (at + sizeof(ElfW(Nhdr)) <= end) {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(at);
            const uint8_t* name = at + sizeof(ElfW(Nhdr));
            const uint8_t* desc = name + ((note->n_namesz + 3) & ~3u);
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0)
                id.assign(reinterpret_cast<const char*>(desc), note->n_descsz);
            at = desc + ((note->n_descsz + 3) & ~3u);
        }
    }
    // The first object is the program itself.
    return 1;
}

// What stands for this program's way of drawing and rendering: a rebuilt tool may draw
// differently, so it remakes everything. The build id is the linker's digest of the program;
// without one, the program's bytes serve.
std::string Maker()
{
    std::string id;
    dl_iterate_phdr(FindBuildId, &id);
    if (!id.empty())
        return "build-id:" + id;
    const std::vector<uint8_t> bytes = engine::ReadWholeFile("/proc/self/exe", MaxProgramBytes);
    return {bytes.begin(), bytes.end()};
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App app("Builds the client's content directory from the content sources.", "ostrel-content");
    std::string content;
    std::string output;
    app.add_option("CONTENT", content, "the content sources: master/, scenario/, art/, sound/, texts/")->required();
    app.add_option("-o,--output", output, "the content directory to write")->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return std::cout.flush() ? 0 : Failure;
    } catch (const CLI::ParseError& error) {
        std::cerr << "ostrel-content: " << error.what() << "\n";
        return Failure;
    }
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    try {
        const ostrel::content::BuildReport report
            = ostrel::content::ContentBuild::Run(content, output, Maker(), [&](size_t done, size_t total) {
                  if (terminal)
                      std::fprintf(stderr, "\rostrel-content: %zu of %zu files made", done, total);
              });
        if (terminal && report.written > 0)
            std::fputs("\r\033[K", stderr);
        std::cout << "ostrel-content: " << report.outputs << " files in " << output << ", " << report.written
                  << " made, " << report.removed << " removed" << std::endl;
        return std::cout ? 0 : Failure;
    } catch (const std::exception& error) {
        if (terminal)
            std::fputs("\r\033[K", stderr);
        std::cerr << "ostrel-content: " << error.what() << "\n";
        return Failure;
    }
}
