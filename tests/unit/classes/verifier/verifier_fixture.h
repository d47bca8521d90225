// verifier_fixture.h: a VM from the built-in image at verification level
// "all", with the helpers of the loader tests (classes created for the
// boot loader, linked, unloaded at the end) and a file reader.
#pragma once

#include "classes/verifier/classic.h"
#include "tests/unit/support/loaderfixture.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

class VerifierTest : public LoaderTest {
  protected:
    void SetUp() override {
        verificationLevel = QOR_VERIFY_ALL;
        LoaderTest::SetUp();
    }

    static std::vector<uint8_t> readFile(const std::string& path) {
        std::vector<uint8_t> bytes;
        FILE* f = fopen(path.c_str(), "rb");
        if (f == nullptr)
            return bytes;
        uint8_t buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;)
            bytes.insert(bytes.end(), buf, buf + n);
        fclose(f);
        return bytes;
    }
};
