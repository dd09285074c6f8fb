/*
 * Command-line entry point that parses the options, runs the compiler once and turns its report
 * into an exit code. Status 0 means success or a help request, 1 means the build reported errors,
 * and 2 means the command line was unusable and nothing was compiled.
 */
#include <iostream>
#include <string>

#include "tools/assetc/AssetCompiler.h"

namespace {

void usage(std::ostream& out) {
    out << "usage: assetc --src DIR --out DIR [--fonts DIR] [--search-path DIR]...\n"
           "  Compiles the asset sources under --src into --out, rebuilding only what changed.\n"
           "  --fonts        folder with DejaVuSans.ttf (default " ASSETC_DEFAULT_FONTS
           ")\n"
           "  --search-path  an output folder the game also looks in for files named without it;\n"
           "                 may be given several times, tried in order\n";
}

}  // namespace

int main(int argc, char** argv) {
    assetc::AssetCompiler::Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        }
        // Past the help check each option takes a value, so a trailing name is rejected here
        // before it is looked up.
        if (i + 1 >= argc) {
            std::cerr << "assetc: error: " << arg << " needs a value\n";
            usage(std::cerr);
            return 2;
        }
        // Advancing i consumes the value, so it is not read as an option even if it starts with
        // dashes. A repeated --src, --out or --fonts keeps the last value, while --search-path
        // accumulates in order.
        std::string value = argv[++i];
        if (arg == "--src") {
            options.srcDir = value;
        } else if (arg == "--out") {
            options.outDir = value;
        } else if (arg == "--fonts") {
            options.fontsDir = value;
        } else if (arg == "--search-path") {
            options.searchPaths.push_back(value);
        } else {
            std::cerr << "assetc: error: unknown option " << arg << "\n";
            usage(std::cerr);
            return 2;
        }
    }
    // An empty value counts as missing.
    if (options.srcDir.empty() || options.outDir.empty()) {
        std::cerr << "assetc: error: --src and --out are required\n";
        usage(std::cerr);
        return 2;
    }
    assetc::AssetCompiler compiler(options, std::cout, std::cerr);
    assetc::AssetCompiler::Report report = compiler.run();
    if (!report.ok()) {
        std::cerr << "assetc: " << report.errors.size() << (report.errors.size() == 1 ? " error" : " errors")
                  << "\n";
        return 1;
    }
    return 0;
}
