// main.cpp: command line of the image builder.
//
//   qorimage --out DIR [--target host|arm] [--code-files N] [--natives SRCDIR]...
//            [--chardata FILE] [--full-contract] CLASSDIR...
//
// Reads every class file under the CLASSDIRs (the class library, then any
// test programs), checks and links them as one closed library, and writes
// the generated image sources into DIR. On failure it prints every problem
// found, one per line, and exits with status 1; the output is then left
// unchanged.
#include "tools/imagebuilder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

static int usage() {
    fprintf(stderr,
            "usage: qorimage --out DIR [--target host|arm] [--code-files N] [--natives SRCDIR]... "
            "[--chardata FILE] [--full-contract] CLASSDIR...\n");
    return 2;
}

int main(int argc, char** argv) {
    ib::Image img;
    std::string out;
    std::vector<std::string> classDirs, nativeDirs;
    std::string charData;
    bool full = false;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--target" && i + 1 < argc) img.target = argv[++i];
        else if (a == "--code-files" && i + 1 < argc) img.codeFiles = atoi(argv[++i]);
        else if (a == "--natives" && i + 1 < argc) nativeDirs.push_back(argv[++i]);
        else if (a == "--chardata" && i + 1 < argc) charData = argv[++i];
        else if (a == "--full-contract") full = true;
        else if (a.size() > 1 && a[0] == '-') return usage();
        else classDirs.push_back(a);
    }
    if (out.empty() || classDirs.empty() || img.codeFiles < 1 || (img.target != "host" && img.target != "arm"))
        return usage();
    struct stat st;
    if (stat(out.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        fprintf(stderr, "qorimage: output directory %s does not exist\n", out.c_str());
        return 1;
    }
    for (const std::string& d : classDirs) ib::loadDirectory(img, d);
    for (const std::string& d : nativeDirs) ib::scanNatives(img, d);
    if (!charData.empty()) ib::loadCharData(img, charData);
    if (img.errors.empty()) ib::analyse(img, full);
    if (!img.errors.empty()) {
        fprintf(stderr, "qorimage: the class library cannot be built into an image (%zu problem%s):\n", img.errors.size(),
                img.errors.size() == 1 ? "" : "s");
        for (const std::string& e : img.errors) fprintf(stderr, "  %s\n", e.c_str());
        ib::freeImage(img);
        return 1;
    }
    if (!ib::emit(img, out)) {
        fprintf(stderr, "qorimage: writing the image failed\n");
        ib::freeImage(img);
        return 1;
    }
    printf("qorimage: %zu classes, %zu strings, %zu pool entries; natives with a C++ function: %d of %d\n",
           img.rom.size(), img.strings.size(), img.pool.size(), img.nativesBound, img.nativesDeclared);
    ib::freeImage(img);
    return 0;
}
