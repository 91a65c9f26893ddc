// ostrel-content: builds the sample content the client loads.
//   ostrel-content CONTENT -o DIRECTORY
// Reads the sources under CONTENT, checks them, and writes into DIRECTORY every file whose
// sources changed since the last build. A bad source is one line on standard error naming
// the file, and for a cell its row and column, with exit status 2; nothing is written then.
#include "ContentBuild.h"

#include "cli/CommandLine.h"
#include "cli/ProgressLine.h"
#include "engine/io/ReadWholeFile.h"

#include <cstring>
#include <elf.h>
#include <iostream>
#include <link.h>

namespace {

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
    ostrel::CommandLine line("ostrel-content", "Builds the client's content directory from the content sources.");
    CLI::App& app = line.App();
    app.footer("Exit status: 0 on success, 2 on any failure: one line naming the file, and for a cell its row and "
               "column; nothing is written then.");
    std::string content, output;
    app.add_option("CONTENT", content, "The content sources: master/, scenario/, art/, sound/ and texts/")->required();
    app.add_option("-o,--output", output, "The content directory to write; only files whose sources changed are made")
        ->required();
    return line.Run(argc, argv, [&] {
        ostrel::ProgressLine progress("ostrel-content: file");
        const ostrel::content::BuildReport report = ostrel::content::ContentBuild::Run(
            content, output, Maker(), [&](size_t done, size_t total) { progress.Show(done, total); });
        std::cout << "ostrel-content: " << report.outputs << " files in " << output << ", " << report.written
                  << " made, " << report.removed << " removed" << std::endl;
        return 0;
    });
}
