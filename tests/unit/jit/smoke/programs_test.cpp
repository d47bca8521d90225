// Translation smoke over the Java test programs: the class folders that the
// build compiles from tests/java (one per source level, named by
// QOR_JIT_SMOKE_CLASSES, separated by ':') are taken one at a time; their
// classes are defined for the boot loader (superclasses first, so that every
// name they use is found), linked, and every Java method of them goes
// through the front end as in the image smoke. Code loaded at run time is
// not quickened, so these methods reach the translation of the standard
// instructions and of entries that resolve when they run. Each folder's
// classes are unloaded and freed before the next one.
#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "classes/create.h"
#include "classes/link.h"
#include "classes/loadercache.h"
#include "classes/unload.h"
#include "runtime/roots.h"
#include "runtime/exceptions.h"
#include "runtime/format.h"
#include "runtime/gcsafe.h"
#include "runtime/globals.h"
#include "runtime/typeid.h"
#include "classes/lookup.h"
#include "runtime/utils.h"
#include "runtime/vmcreate.h"
#include "tests/unit/jit/smoke/smoke.h"
#include "tests/unit/support/vmglobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

void collect(const std::string& root, const std::string& rel, std::vector<std::string>* out) {
    DIR* d = opendir((root + "/" + rel).c_str());
    if (d == nullptr) return;
    std::vector<std::string> names;
    for (dirent* e; (e = readdir(d)) != nullptr;)
        if (e->d_name[0] != '.') names.push_back(e->d_name);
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

std::vector<uint8_t> readFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr) return bytes;
    uint8_t buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
    fclose(f);
    return bytes;
}

std::vector<std::string> splitFolders(const char* list) {
    std::vector<std::string> out;
    std::string s = list;
    for (size_t start = 0; start <= s.size();) {
        size_t end = s.find(':', start);
        if (end == std::string::npos) end = s.size();
        if (end > start) out.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The pending exception as text (class and message), cleared.
std::string takeException(QORExecutionEnv* ee) {
    std::string text = "no exception";
    if (QORexceptionIsPending(ee)) {
        char buf[300];
        QORcsBecomeGCUnsafe(ee);
        QORformatString(buf, sizeof buf, "%O", QORexceptionPendingObject(ee));
        QORcsBecomeGCSafe(ee);
        text = buf;
    }
    QORexceptionClear(ee);
    return text;
}

int allDead(QORWord*, void*) { return 0; }
void noScan(QORWord*, void*) {}

class JitSmokePrograms : public testing::Test {
  protected:
    QORExecutionEnv* ee = nullptr;
    void SetUp() override {
        vmGlobalStateSetUp(&ee);
        ASSERT_NE(ee, nullptr);
    }
    void TearDown() override {
        if (ee != nullptr) {
            QORexceptionClear(ee);
            unloadAll();
        }
        QORdestroyPathValues(QORgetPathValues());
        if (QORglobals.initProgress != QOR_INIT_NONE) QORdestroyVMGlobalState(&QORglobals.mainEE, &QORglobals);
    }
    // Every class created at run time is found dead and freed.
    void unloadAll() {
        QORclassScanForUnloading(ee, allDead, nullptr, noScan, nullptr, nullptr);
        QORclassFreeUnloaded(ee);
    }

    // Defines the folder's classes, superclasses first; the names left over
    // could not be defined, with the last exception of each.
    std::vector<QORClassBlock*> defineFolder(const std::string& root, const std::vector<std::string>& names,
                                             std::vector<std::string>* failures) {
        std::vector<QORClassBlock*> defined;
        std::vector<std::string> missing = names;
        std::vector<std::string> reasons(missing.size());
        for (bool progress = true; progress && !missing.empty();) {
            progress = false;
            for (size_t k = 0; k < missing.size();) {
                std::vector<uint8_t> bytes = readFile(root + "/" + missing[k] + ".class");
                QORObjectCell* cell = QORclassCreateFromClassFile(ee, bytes.data(), bytes.size(), nullptr,
                                                                  missing[k].c_str(), nullptr);
                QORClassBlock* cb = nullptr;
                if (cell != nullptr) {
                    cb = QORclassBlockOfJClass(ee, cell);
                    QORglobalRootFree(ee, cell);
                }
                if (cb != nullptr && QORloaderCacheAddKey(ee, cb, nullptr) == 1) {
                    defined.push_back(cb);
                    missing.erase(missing.begin() + (long)k);
                    reasons.erase(reasons.begin() + (long)k);
                    progress = true;
                } else {
                    reasons[k] = takeException(ee);
                    k++;
                }
            }
        }
        for (size_t k = 0; k < missing.size(); k++) failures->push_back(missing[k] + ": " + reasons[k]);
        return defined;
    }
};

TEST_F(JitSmokePrograms, EveryMethodOfTheJavaTestProgramsTranslatesOrIsRefusedWithAReason) {
    const char* list = getenv("QOR_JIT_SMOKE_CLASSES");
    if (list == nullptr || *list == '\0') GTEST_SKIP() << "QOR_JIT_SMOKE_CLASSES names no class folders";
    std::vector<std::string> folders = splitFolders(list);
    ASSERT_FALSE(folders.empty());
    SmokeTally t;
    for (const std::string& root : folders) {
        SCOPED_TRACE(root);
        std::vector<std::string> names, fresh;
        collect(root, "", &names);
        ASSERT_FALSE(names.empty()) << "no class files in " << root;
        // A name the image already holds is the image's class; the test
        // programs never replace one.
        for (auto& name : names) {
            int32_t id = QORtypeidLookupClassID(ee, name.c_str(), name.size());
            EXPECT_TRUE(id == -1 || QORclassLookupLoaded(ee, (uint32_t)id, nullptr) == nullptr)
                << name << " is a class of the image";
            fresh.push_back(name);
        }
        std::vector<std::string> failures;
        std::vector<QORClassBlock*> classes = defineFolder(root, fresh, &failures);
        for (auto& f : failures) ADD_FAILURE() << "not defined: " << f;
        for (QORClassBlock* cb : classes) {
            if (QORclassLink(ee, cb) != 1) {
                char name[256];
                QORtypeidClassNameToCString((QORClassTypeID)cb->classTypeID, name, sizeof name);
                ADD_FAILURE() << "not linked: " << name << ": " << takeException(ee);
                continue;
            }
            smokeTranslateClassMethods(ee, cb, &t);
        }
        printf("%s: %zu classes\n", root.c_str(), classes.size());
        unloadAll();
    }
    smokeReportTally(t, "test programs");
}

} // namespace
