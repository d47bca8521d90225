// javafields.h: prefix QOR_FIELD. The object word of each library field that
// VM code and natives use by slot (rows of runtime/javafields.def), as
// QOR_FIELD_<class>_<field>. The image builder checks the same rows against
// the class library's layout, so a constant here cannot drift from it.
#pragma once

enum : unsigned {
#define QOR_JFIELD(cls, field, slot, kind) QOR_FIELD_##cls##_##field = slot,
#include "runtime/javafields.def"
#undef QOR_JFIELD
};
