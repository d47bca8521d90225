// zip_writer.h: a small archive writer for the reader's tests. Builds archives
// in memory (stored and deflated entries, data descriptors, extra fields,
// comments, data in front) and writes them into a per-test directory.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

// Builds ZIP archives byte by byte in a string and puts them under a temporary directory for a
// test to open. A test fills a vector of entries, passes it to buildZip and hands the returned
// bytes to ZipTempDir::write, which returns the path to open. Entry fields are written as given
// and not checked against each other, so a test can produce a malformed archive through flags, raw
// bytes, a size or a count. Failures are reported with EXPECT, so the helpers carry on after one.
struct TestZipEntry {
    std::string name;
    std::string data;
    int method = 0;              // 0 stored, 8 deflated
    bool descriptor = false;     // sizes in a data descriptor, zeros in the LOC
    std::string cenExtra;
    std::string locExtra;
    std::string comment;
    uint16_t flags = 0;          // extra general-purpose flags
    // The CRC still comes from data, not from these bytes.
    std::string rawCompressed;   // when set: used as the compressed bytes
    // The signed 64-bit type keeps -1 apart from every 32-bit size, so 0 can be forced too. The
    // value also goes into the local header, or into the data descriptor when there is one.
    int64_t sizeOverride = -1;   // when >= 0: the CEN's uncompressed size
};

// Low byte first; bits above the lowest 16 are dropped, so 65537 is written as 1.
static inline void put16(std::string& s, uint32_t v) {
    s.push_back((char)(v & 0xFF));
    s.push_back((char)((v >> 8) & 0xFF));
}
// Low half first: 0x04034B50 becomes the bytes 50 4B 03 04, which read "PK" followed by 3 and 4.
static inline void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

static inline std::string rawDeflate(const std::string& data) {
    z_stream strm{};
    // Negative window bits select raw deflate without zlib header and trailer, the form ZIP
    // entries hold.
    EXPECT_EQ(deflateInit2(&strm, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound needs the initialised stream. Room for the worst case lets the single Z_FINISH
    // call below reach the end.
    std::string out(deflateBound(&strm, data.size()) + 16, '\0');
    strm.next_in = (Bytef*)data.data();
    strm.avail_in = (uInt)data.size();
    strm.next_out = (Bytef*)&out[0];
    strm.avail_out = (uInt)out.size();
    EXPECT_EQ(deflate(&strm, Z_FINISH), Z_STREAM_END);
    out.resize(strm.total_out);
    deflateEnd(&strm);
    return out;
}

struct TestZipLayout {
    std::string bytes;
    std::vector<uint32_t> locOffsets;  // file offsets of the LOC headers
    uint32_t cenStart = 0;
};

// Builds an archive. prefix goes in front of it (offsets in the directory
// stay relative to the archive, as self-extracting archives have them).
static inline TestZipLayout buildZip(const std::vector<TestZipEntry>& entries, const std::string& comment = "",
                                     const std::string& prefix = "", int64_t countOverride = -1) {
    TestZipLayout out;
    // Until the last step z holds the archive without its prefix, so z.size() is an offset
    // relative to the archive.
    std::string& z = out.bytes;
    std::string cen;
    for (const TestZipEntry& e : entries) {
        std::string comp = !e.rawCompressed.empty() ? e.rawCompressed
                           : e.method == 8          ? rawDeflate(e.data)
                                                    : e.data;
        uint32_t crc = (uint32_t)crc32(0, (const Bytef*)e.data.data(), (uInt)e.data.size());
        uint32_t size = e.sizeOverride >= 0 ? (uint32_t)e.sizeOverride : (uint32_t)e.data.size();
        uint16_t flags = (uint16_t)(e.flags | (e.descriptor ? 8 : 0));
        uint32_t loc = (uint32_t)z.size();
        // With a 100-byte prefix the first entry has offset 0 in the directory but 100 here, so
        // tests can index bytes directly.
        out.locOffsets.push_back((uint32_t)(prefix.size() + loc));
        put32(z, 0x04034B50);
        put16(z, 20);
        put16(z, flags);
        put16(z, (uint32_t)e.method);
        put32(z, 0x5A215C31);  // DOS time and date
        put32(z, e.descriptor ? 0 : crc);
        put32(z, e.descriptor ? 0 : (uint32_t)comp.size());
        put32(z, e.descriptor ? 0 : size);
        put16(z, (uint32_t)e.name.size());
        put16(z, (uint32_t)e.locExtra.size());
        z += e.name;
        z += e.locExtra;
        z += comp;
        if (e.descriptor) {
            put32(z, 0x08074B50);
            put32(z, crc);
            put32(z, (uint32_t)comp.size());
            put32(z, size);
        }
        put32(cen, 0x02014B50);
        put16(cen, 20);
        put16(cen, 20);
        put16(cen, flags);
        put16(cen, (uint32_t)e.method);
        put32(cen, 0x5A215C31);
        put32(cen, crc);
        put32(cen, (uint32_t)comp.size());
        put32(cen, size);
        put16(cen, (uint32_t)e.name.size());
        put16(cen, (uint32_t)e.cenExtra.size());
        put16(cen, (uint32_t)e.comment.size());
        put16(cen, 0);
        put16(cen, 0);
        put32(cen, 0);
        put32(cen, loc);
        cen += e.name;
        cen += e.cenExtra;
        cen += e.comment;
    }
    out.cenStart = (uint32_t)(prefix.size() + z.size());
    // Taken before the directory is appended. Unlike cenStart it leaves the prefix out.
    uint32_t cenOffset = (uint32_t)z.size();
    z += cen;
    uint32_t count = countOverride >= 0 ? (uint32_t)countOverride : (uint32_t)entries.size();
    put32(z, 0x06054B50);
    put16(z, 0);
    put16(z, 0);
    put16(z, count);
    put16(z, count);
    put32(z, (uint32_t)cen.size());
    put32(z, cenOffset);
    put16(z, (uint32_t)comment.size());
    z += comment;
    z = prefix + z;
    return out;
}

// A fresh directory per test, removed with its files afterwards.
class ZipTempDir {
public:
    ZipTempDir() {
        char tmpl[] = "/tmp/qor-zip-XXXXXX";
        // mkdtemp replaces the X characters in place, so it needs a writable array and not a
        // literal.
        char* made = mkdtemp(tmpl);
        EXPECT_NE(made, nullptr);
        dir_ = made != nullptr ? made : "/tmp";
    }
    ~ZipTempDir() {
        for (const std::string& f : files_)
            unlink(f.c_str());
        // rmdir removes only empty directories, so files go first and then directories, newest
        // first, which takes nested ones before their parents.
        for (auto it = dirs_.rbegin(); it != dirs_.rend(); ++it)
            rmdir(it->c_str());
        rmdir(dir_.c_str());
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // fopen creates no directories: for a name such as "a/b", call mkdir("a") first.
    std::string write(const std::string& name, const std::string& bytes) {
        std::string p = path(name);
        FILE* f = fopen(p.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        if (f != nullptr) {
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        files_.push_back(p);
        return p;
    }
    std::string mkdir(const std::string& name) {
        std::string p = path(name);
        // The leading colons reach the system call, which this member function hides.
        EXPECT_EQ(::mkdir(p.c_str(), 0755), 0);
        dirs_.push_back(p);
        return p;
    }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
    std::vector<std::string> files_;
    std::vector<std::string> dirs_;
};
