// library_test.cpp: good code verifies. The whole class library, compiled
// by the build in three class-file forms (version 48 with jsr/ret for the
// classic verifier, CLDC StackMap and version-50 StackMapTable for the split
// verifier), is verified class by class: each class file is created afresh
// for the boot loader (a throw-away definition outside the loader cache, so
// every other name still means the image's class) and checked by the
// verifier that linking chooses. The class is never linked or run.
#include "tests/unit/classes/verifier/verifier_fixture.h"

#include "classes/verifier/split.h"
#include "runtime/format.h"

#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>

namespace {

void collect(const std::string& root, const std::string& rel, std::vector<std::string>* out) {
    DIR* d = opendir((root + "/" + rel).c_str());
    if (d == nullptr)
        return;
    std::vector<std::string> names;
    for (dirent* e; (e = readdir(d)) != nullptr;)
        if (e->d_name[0] != '.')
            names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    for (auto& n : names) {
        std::string r = rel.empty() ? n : rel + "/" + n;
        struct stat st;
        if (stat((root + "/" + r).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            collect(root, r, out);
        else if (r.size() > 6 && r.compare(r.size() - 6, 6, ".class") == 0)
            out->push_back(r.substr(0, r.size() - 6));
    }
}

struct Form {
    const char* dir;    // folder of the build's verifier inputs
    bool stackMaps;     // the split verifier must be the one chosen
};

class Library : public VerifierTest {
  protected:
    void verifyAll(const Form& form) {
        std::string root = std::string(getenv("QOR_VERIFIER_BUILT")) + "/" + form.dir;
        std::vector<std::string> names;
        collect(root, "", &names);
        ASSERT_GT(names.size(), 100u) << root;
        size_t failures = 0, splitChosen = 0;
        double seconds = 0, ostSeconds = 0;
        size_t ostCount = 0;
        // Classes of this compilation that the image lacks (anonymous
        // classes numbered differently) are defined for the boot loader
        // first, superclasses before subclasses, so that the names the
        // verified code uses can all be found.
        std::vector<std::string> missing;
        for (auto& name : names) {
            int32_t id = QORtypeidLookupClassID(ee, name.c_str(), name.size());
            if (id == -1 || QORclassLookupLoaded(ee, (uint32_t)id, nullptr) == nullptr)
                missing.push_back(name);
        }
        for (bool progress = true; progress && !missing.empty();) {
            progress = false;
            for (size_t k = 0; k < missing.size();) {
                QORClassBlock* cb = create(readFile(root + "/" + missing[k] + ".class"), missing[k].c_str());
                if (cb != nullptr && QORloaderCacheAddKey(ee, cb, nullptr) == 1) {
                    missing.erase(missing.begin() + (long)k);
                    progress = true;
                } else {
                    k++;
                }
                QORexceptionClear(ee);
            }
        }
        EXPECT_TRUE(missing.empty()) << missing.size() << " classes of " << root << " cannot be defined";
        for (auto& name : names) {
            std::vector<uint8_t> bytes = readFile(root + "/" + name + ".class");
            raised = LoaderRaised();
            QORClassBlock* cb = create(bytes, name.c_str());
            if (cb == nullptr) {
                ADD_FAILURE() << name << ": not created: " << raised.className << " " << raised.message;
                QORexceptionClear(ee);
                failures++;
                continue;
            }
            if (QORsplitVerifyClassHasStackMaps(ee, cb) || cb->majorVersion > 49)
                splitChosen++;
            int ok;
            auto start = std::chrono::steady_clock::now();
            if (name == "java/lang/Object") {
                // The only class without a superclass: this copy is not the
                // image's Object, which linking would refuse before verifying,
                // so its code goes to the chosen verifier directly.
                if (QORsplitVerifyClassHasStackMaps(ee, cb) || cb->majorVersion > 49) {
                    ok = QORsplitVerifyClass(ee, cb) == 0;
                } else {
                    char buf[256] = "";
                    ok = QORclassicVerifyClass(ee, cb, buf, sizeof buf) > 0;
                    if (!ok)
                        raised.message = buf;
                }
            } else {
                ok = QORclassLinkSuperClassesCheck(ee, cb) && QORclassVerifyWithChosenVerifier(ee, cb);
            }
            double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            seconds += took;
            if (name.rfind("ost/", 0) == 0) {
                ostSeconds += took;
                ostCount++;
            }
            if (!ok || !(cb->stateFlags & QOR_CLASS_STATE_VERIFIED)) {
                if (name == "java/lang/Object" && ok)
                    continue;
                std::string pending;
                if (QORexceptionIsPending(ee)) {
                    char text[300];
                    QORcsBecomeGCUnsafe(ee);
                    QORformatString(text, sizeof text, "%O", QORexceptionPendingObject(ee));
                    QORcsBecomeGCSafe(ee);
                    pending = text;
                }
                ADD_FAILURE() << name << ": " << raised.className << " " << raised.message << " " << pending;
                failures++;
            }
            QORexceptionClear(ee);
        }
        EXPECT_EQ(failures, 0u) << "of " << names.size() << " classes in " << root;
        // The figure bench/verify reports (verification only, creation excluded).
        printf("verify %s: %zu classes in %.1f ms, %.0f classes/s\n", form.dir, names.size(), seconds * 1e3,
               seconds > 0 ? (double)names.size() / seconds : 0.0);
        printf("verify %s (ost.*): %zu classes in %.1f ms, %.0f classes/s\n", form.dir, ostCount, ostSeconds * 1e3,
               ostSeconds > 0 ? (double)ostCount / ostSeconds : 0.0);
        // Classes of the CLDC form without branches record no maps and go
        // to the classic verifier; all others of both forms to the split one.
        if (form.stackMaps)
            EXPECT_GT(splitChosen, names.size() / 2);
        else
            EXPECT_EQ(splitChosen, 0u);
    }
};

TEST_F(Library, VerifiesWithJsrAndRetByTheClassicVerifier) { verifyAll({"lib-jsr", false}); }

TEST_F(Library, VerifiesWithCldcStackMapsByTheSplitVerifier) { verifyAll({"lib-cldc", true}); }

TEST_F(Library, VerifiesWithStackMapTablesByTheSplitVerifier) { verifyAll({"lib-table", true}); }

} // namespace
