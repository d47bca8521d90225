// loaderfixture.h: a VM created up to its global state from the built-in
// image, with helpers that define classes from class-file bytes for the
// boot loader, enter them in the loader cache, link them, and at the end
// unload and free every class created, so that leaks show under ASan.
#pragma once

#include <gtest/gtest.h>

#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "classes/create.h"
#include "classes/link.h"
#include "classes/loadercache.h"
#include "classes/lookup.h"
#include "classes/unload.h"
#include "classes/splitmaps.h"
#include "runtime/roots.h"
#include "launcher/globalsinit.h"
#include "runtime/exceptions.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/object.h"
#include "runtime/timestamps.h"
#include "runtime/typeid.h"
#include "runtime/utils.h"
#include "runtime/vmcreate.h"
#include "tests/unit/support/classfilebuilder.h"
#include "tests/unit/support/vmglobals.h"

#include <string>
#include <vector>

struct LoaderRaised {
    std::string className;
    std::string message;
    int count = 0;
};

inline void loaderObserve(QORClassBlock* cb, const char* message, void* data) {
    LoaderRaised* r = (LoaderRaised*)data;
    char name[256];
    QORtypeidClassNameToCString((QORClassTypeID)cb->classTypeID, name, sizeof name);
    r->className = name;
    r->message = message != nullptr ? message : "";
    r->count++;
}

// Liveness tests for the unloading pass.
inline int allDead(QORWord*, void*) { return 0; }
inline void noScan(QORWord*, void*) {}

class LoaderTest : public testing::Test {
  protected:
    QORExecutionEnv* ee = nullptr;
    LoaderRaised raised;
    uint16_t verificationLevel = QOR_VERIFY_NONE;

    void SetUp() override {
        vmGlobalStateSetUp(&ee, verificationLevel);
        ASSERT_NE(ee, nullptr);
        QORexceptionSetObserverForTesting(loaderObserve, &raised);
    }

    void TearDown() override {
        QORexceptionSetObserverForTesting(nullptr, nullptr);
        if (ee != nullptr) {
            QORexceptionClear(ee);
            unloadAll();
        }
        if (timeStampList != nullptr && QORglobals.initProgress == QOR_INIT_COMPLETE) {
            EXPECT_EQ(QORtimeStampTerminate(&QORglobals.mainEE, 0), 1);
        }
        QORdestroyPathValues(QORgetPathValues());
        if (QORglobals.initProgress != QOR_INIT_NONE)
            QORdestroyVMGlobalState(&QORglobals.mainEE, &QORglobals);
    }

    // Every class of the class table found dead and freed.
    void unloadAll() {
        QORclassScanForUnloading(ee, allDead, nullptr, noScan, nullptr, nullptr);
        QORclassFreeUnloaded(ee);
    }

    // Creates a class for the boot loader; NULL with the exception pending.
    QORClassBlock* create(const std::vector<uint8_t>& bytes, const char* name) {
        QORObjectCell* cell = QORclassCreateFromClassFile(ee, bytes.data(), bytes.size(), nullptr, name, nullptr);
        if (cell == nullptr)
            return nullptr;
        QORClassBlock* cb = QORclassBlockOfJClass(ee, cell);
        QORglobalRootFree(ee, cell);
        return cb;
    }

    // Creates and enters the class in the boot loader's cache.
    QORClassBlock* define(ClassWriter& w, const char* name) {
        QORClassBlock* cb = create(w.bytes(), name);
        EXPECT_NE(cb, nullptr) << name << ": " << raised.className << " " << raised.message;
        if (cb != nullptr) {
            EXPECT_EQ(QORloaderCacheAddKey(ee, cb, nullptr), 1) << raised.message;
        }
        return cb;
    }

    // Defines and links; fails the test when either step fails.
    QORClassBlock* defineLinked(ClassWriter& w, const char* name) {
        QORClassBlock* cb = define(w, name);
        if (cb != nullptr) {
            EXPECT_EQ(QORclassLink(ee, cb), 1) << name << ": " << raised.className << " " << raised.message;
        }
        return cb;
    }

    // Links and expects a failure of the class and message.
    void expectLinkFailure(QORClassBlock* cb, const char* exception, const std::string& message) {
        raised = LoaderRaised();
        EXPECT_EQ(QORclassLink(ee, cb), 0);
        EXPECT_TRUE(QORexceptionIsPending(ee));
        EXPECT_EQ(raised.className, exception);
        EXPECT_EQ(raised.message, message);
        EXPECT_FALSE(cb->stateFlags & QOR_CLASS_STATE_LINKED);
        QORexceptionClear(ee);
    }

    QORFieldBlock* field(QORClassBlock* cb, const char* name, const char* sig) {
        int32_t id = QORtypeidLookupFieldID(ee, name, sig);
        if (id == -1)
            return nullptr;
        for (unsigned i = 0; i < cb->fieldCount; i++)
            if (QORclassFieldAt(cb, i)->memberID == (uint32_t)id)
                return QORclassFieldAt(cb, i);
        return nullptr;
    }

    QORMethodBlock* method(QORClassBlock* cb, const char* name, const char* sig) {
        return QORclassFindMethodByNameAndSig(ee, cb, name, sig);
    }

    std::string methodName(QORMethodBlock* mb) {
        char buf[256];
        QORtypeidMethodNameToCString(mb->memberID, buf, sizeof buf);
        return buf;
    }

    // A constructor that calls the superclass's no-argument constructor.
    static void addInit(ClassWriter& w, const std::string& super) {
        uint16_t m = w.methodRef(super, "<init>", "()V");
        w.addMethod(ClassWriter::PUBLIC, "<init>", "()V", {0x2a, 0xb7, (uint8_t)(m >> 8), (uint8_t)m, 0xb1}, 1, 1);
    }

    static std::vector<uint8_t> ret() { return {0xb1}; }
};
