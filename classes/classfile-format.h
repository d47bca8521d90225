// classfile-format.h: prefix QOR_CF. The numbers of the class-file format
// that every class-file reader shares: the constant-pool tags. Pure.
#pragma once

#include <cstdint>

enum : uint8_t {
    QOR_CF_UTF8 = 1, QOR_CF_INTEGER = 3, QOR_CF_FLOAT = 4, QOR_CF_LONG = 5, QOR_CF_DOUBLE = 6,
    QOR_CF_CLASS = 7, QOR_CF_STRING = 8, QOR_CF_FIELDREF = 9, QOR_CF_METHODREF = 10,
    QOR_CF_IMETHODREF = 11, QOR_CF_NAMEANDTYPE = 12,
};
