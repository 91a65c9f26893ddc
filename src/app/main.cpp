#include "app/HeadlessRun.h"

#include <charconv>
#include <cstring>
#include <iostream>
#include <string_view>

namespace {

constexpr const char* Usage = "usage: ostrel [--frames N] [--version] [--help]\n"
                              "  --frames N   run the headless engine for N frames (default 60)\n"
                              "  --version    print the version and exit\n"
                              "  --help       print this help and exit\n";

bool ParseCount(std::string_view text, int64_t& value)
{
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    ostrel::HeadlessRunOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--help") {
            std::cout << Usage;
            return 0;
        }
        if (argument == "--version") {
            std::cout << "ostrel " << OSTREL_VERSION << "\n";
            return 0;
        }
        if (argument == "--frames") {
            if (i + 1 >= argc || !ParseCount(argv[i + 1], options.frames)) {
                std::cerr << "ostrel: --frames needs a non-negative whole number\n" << Usage;
                return 2;
            }
            ++i;
            continue;
        }
        std::cerr << "ostrel: unknown option '" << argument << "'\n" << Usage;
        return 2;
    }
    return ostrel::RunHeadless(options, std::cout);
}
