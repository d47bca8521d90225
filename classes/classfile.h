// classfile.h: prefix QORcf. A plain class-file reader: parses the bytes of
// one class file into records that point into a private copy of the file
// (constant pool, fields, methods with their code, exception tables,
// Exceptions and InnerClasses attributes). It checks the structure it needs
// to walk the file (bounds, tags, index kinds) but is not the VM's format
// checker. Pure: no VM state; memory from malloc, released by QORcfFree.
#pragma once

#include "classes/classfile-format.h"

#include <cstddef>
#include <cstdint>

// ---- Records ------------------------------------------------------------------

struct QORcfConst {
    uint8_t tag;             // 0 for the unused second slot of a long or double
    uint16_t a, b;           // class: a = name; string: a = utf8; refs: a = class, b = name-and-type;
                             // name-and-type: a = name, b = descriptor
    uint32_t lo, hi;         // integer/float: lo; long/double: lo and hi words
    const char* utf;         // Utf8: the bytes (NUL-terminated copy), else null
    uint16_t utfLength;
};

struct QORcfHandler {
    uint16_t startPc, endPc, handlerPc, catchType;
};

struct QORcfField {
    uint16_t access, name, descriptor;
    uint16_t constantValue;  // pool index of the ConstantValue attribute, 0 if none
    uint8_t synthetic;       // Synthetic attribute present
};

struct QORcfMethod {
    uint16_t access, name, descriptor;
    uint8_t synthetic;
    uint8_t hasCode;
    uint16_t maxStack, maxLocals;
    uint32_t codeLength;
    uint8_t* code;           // malloc'd copy, codeLength bytes
    uint16_t handlerCount;
    QORcfHandler* handlers;
    uint16_t exceptionCount; // Exceptions attribute
    uint16_t* exceptions;    // pool indexes of class entries
};

struct QORcfInner {
    uint16_t inner, outer, name, access;
};

struct QORClassFile {
    uint16_t minor, major;
    uint16_t cpCount;
    QORcfConst* cp;          // cpCount entries, entry 0 unused
    uint16_t access, thisClass, superClass;
    uint16_t interfaceCount;
    uint16_t* interfaces;
    uint16_t fieldCount;
    QORcfField* fields;
    uint16_t methodCount;
    QORcfMethod* methods;
    uint16_t innerCount;
    QORcfInner* inners;
    char* strings;           // backing store of the Utf8 texts
};

// ---- Functions ----------------------------------------------------------------

// Parses len bytes into cf. Returns 1, or 0 with a one-line reason in msg
// (msgSize bytes, always NUL-terminated) and cf released.
[[nodiscard]] int QORcfParse(const uint8_t* bytes, size_t len, QORClassFile* cf, char* msg, size_t msgSize);

// Releases everything QORcfParse allocated; cf may be zero-filled.
void QORcfFree(QORClassFile* cf);

// The Utf8 text at index i, or null when i is not a Utf8 entry.
const char* QORcfUtf8(const QORClassFile* cf, uint32_t i);

// The name of the class entry at index i, or null.
const char* QORcfClassName(const QORClassFile* cf, uint32_t i);
