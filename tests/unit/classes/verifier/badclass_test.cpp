// badclass_test.cpp: the table of bad class files, one small fixture per
// error class, each refused at link time with its exact VerifyError (or
// ClassFormatError) message, and refused the same way again on its next
// use. The fixtures are Jasmin sources (classic/, split/) whose first lines
// name the expected exception and message; the build assembles them. On the
// host, OpenJDK run with -Xverify:all must reject the same files too.
#include "tests/unit/classes/verifier/verifier_fixture.h"

#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sstream>

namespace {

struct BadClass {
    std::string file;      // the .j source
    std::string classFile; // path of the assembled class under the fixture folder
    std::string exception; // java/lang/VerifyError or java/lang/ClassFormatError
    std::string message;
    bool openjdk = false;  // OpenJDK rejects it too
};

// Reads the expectations of every fixture of a folder.
std::vector<BadClass> readTable(const std::string& kind) {
    std::vector<BadClass> table;
    std::string dir = std::string(getenv("QOR_VERIFIER_SOURCES")) + "/" + kind;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr)
        return table;
    std::vector<std::string> names;
    for (dirent* e; (e = readdir(d)) != nullptr;) {
        std::string n = e->d_name;
        if (n.size() > 2 && n.compare(n.size() - 2, 2, ".j") == 0)
            names.push_back(n);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    for (auto& n : names) {
        BadClass b;
        b.file = n;
        std::ifstream in(dir + "/" + n);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("; expect ", 0) == 0) {
                std::string rest = line.substr(9);
                size_t sp = rest.find(' ');
                b.exception = "java/lang/" + rest.substr(0, sp);
                b.message = rest.substr(sp + 1);
            } else if (line == "; openjdk reject") {
                b.openjdk = true;
            } else if (line.rfind(".class", 0) == 0) {
                b.classFile = line.substr(line.rfind(' ') + 1) + ".class";
            }
        }
        table.push_back(b);
    }
    return table;
}

class BadClasses : public VerifierTest {
  protected:
    void runTable(const std::string& kind) {
        std::vector<BadClass> table = readTable(kind);
        ASSERT_FALSE(table.empty()) << "no fixtures for " << kind;
        std::string built = std::string(getenv("QOR_VERIFIER_BUILT")) + "/" + kind;
        for (auto& b : table) {
            SCOPED_TRACE(b.file);
            ASSERT_FALSE(b.message.empty()) << "fixture without an expect line";
            std::vector<uint8_t> bytes = readFile(built + "/" + b.classFile);
            ASSERT_FALSE(bytes.empty()) << built + "/" + b.classFile;
            std::string name = b.classFile.substr(0, b.classFile.size() - 6);
            QORClassBlock* cb = create(bytes, name.c_str());
            ASSERT_NE(cb, nullptr) << raised.className << " " << raised.message;
            // Entered for the boot loader, so that the verifier finds the
            // class by its name.
            ASSERT_EQ(QORloaderCacheAddKey(ee, cb, nullptr), 1);
            expectLinkFailure(cb, b.exception.c_str(), b.message);
            // A class that failed verification fails again the same way.
            expectLinkFailure(cb, b.exception.c_str(), b.message);
            EXPECT_FALSE(cb->stateFlags & QOR_CLASS_STATE_VERIFIED);
            if (b.openjdk)
                expectOpenJDKRejects(built, name, b.exception);
        }
    }

    // OpenJDK 17 with -Xverify:all links the class when it looks for main and
    // must refuse it (its message differs).
    void expectOpenJDKRejects(const std::string& dir, const std::string& name, const std::string& exception) {
#if QOR_TARGET_ARM
        (void)dir, (void)name, (void)exception;
#else
        if (system("command -v java >/dev/null 2>&1") != 0)
            return;
        std::string dotted = name;
        std::replace(dotted.begin(), dotted.end(), '/', '.');
        std::string cmd = "java -Xverify:all -cp '" + dir + "' " + dotted + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[512];
        while (fgets(buf, sizeof buf, p) != nullptr)
            out += buf;
        pclose(p);
        std::string simple = exception.substr(exception.rfind('/') + 1);
        EXPECT_NE(out.find(simple), std::string::npos) << "OpenJDK accepted " << dotted << ":\n" << out;
#endif
    }
};

TEST_F(BadClasses, ClassicVerifierRefusesEachWithItsMessage) { runTable("classic"); }

// Version-50 fixtures without a StackMapTable, with one added by the
// assembler, and CLDC StackMap fixtures. Faults only in frames have no
// OpenJDK counterpart (it falls back to type inference for version 50).
TEST_F(BadClasses, SplitVerifierRefusesEachWithItsMessage) { runTable("split"); }



} // namespace
