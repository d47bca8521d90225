// classfile.cpp: the class-file reader.
#include "classes/classfile.h"
#include "classes/classreader.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csetjmp>

namespace {

// Turns the bytes of one class file into a QORClassFile by a single forward pass over a cursor,
// with the constant pool first because later indexes are checked against it. The Reader carries
// the cursor, the caller's message buffer and the jump target through the parsing helpers. An
// error anywhere ends in failf, which writes the message and jumps back to QORcfParse, where the
// partly filled record is released. That works because blocks are zero-filled and hung on the
// record as soon as they are allocated, so QORcfFree can run at whatever point parsing stopped.
struct Reader {
    QORClassReader in;
    char* msg;
    size_t msgSize;
    jmp_buf fail;
};

// Does not return, so callers carry on without testing for errors. The jump is valid only while
// the QORcfParse call that set r->fail is still active, and it runs no destructors, so code
// between the two must not own anything that QORcfFree cannot reach through cf.
[[noreturn]] void failf(Reader* r, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(r->msg, r->msgSize, fmt, ap);
    va_end(ap);
    longjmp(r->fail, 1);
}

[[noreturn]] void truncated(void* context) { failf((Reader*)context, "truncated class file"); }

// A zero count still asks for one byte, because calloc(0) may return null and would then pass for
// out of memory. The zero fill is relied on: pointers not yet read stay null for QORcfFree, and
// flags such as hasCode start at 0.
void* zalloc(Reader* r, size_t n) {
    void* m = calloc(n ? n : 1, 1);
    if (!m) failf(r, "out of memory");
    return m;
}

// The range test has to come before cp[i] is read. The unused slot after a long or double has tag
// 0, so it fails here whatever entry kind is asked for.
void checkIndex(Reader* r, const QORClassFile* cf, uint32_t i, uint8_t tag, const char* what) {
    if (i == 0 || i >= cf->cpCount || cf->cp[i].tag != tag)
        failf(r, "bad constant-pool index %u for %s", i, what);
}

bool isName(const QORClassFile* cf, uint16_t nameIdx, const char* text) {
    return strcmp(cf->cp[nameIdx].utf, text) == 0;
}

// Parses the attributes at the cursor; calls back for the ones the reader keeps.
template <typename F>
void attributes(Reader* r, const QORClassFile* cf, F&& each) {
    uint16_t n = QORcrU2(&r->in);
    for (uint16_t i = 0; i < n; i++) {
        uint16_t name = QORcrU2(&r->in);
        checkIndex(r, cf, name, QOR_CF_UTF8, "attribute name");
        uint32_t len = QORcrU4(&r->in);
        QORcrNeed(&r->in, len);
        const uint8_t* start = r->in.cursor;
        const uint8_t* saved = r->in.end;
        // Narrows the reader to this attribute while the callback runs, so its reads are bounded
        // by the attribute's length and not by the enclosing data. Calls nest: the attributes
        // inside Code are bounded by Code's own end.
        r->in.end = start + len;
        each(cf->cp[name].utf, len);
        // Moves to the declared end however much the callback consumed, which is how attributes it
        // ignores are skipped. The outer end is then put back for the next attribute.
        r->in.cursor = start + len;
        r->in.end = saved;
    }
}

void parse(Reader* r, QORClassFile* cf) {
    if (QORcrU4(&r->in) != 0xCAFEBABE) failf(r, "bad magic number");
    cf->minor = QORcrU2(&r->in);
    cf->major = QORcrU2(&r->in);
    cf->cpCount = QORcrU2(&r->in);
    if (cf->cpCount == 0) failf(r, "empty constant pool");
    cf->cp = (QORcfConst*)zalloc(r, sizeof(QORcfConst) * cf->cpCount);
    // The Utf8 texts get one backing store sized by the remaining file.
    size_t storeSize = QORcrLeft(&r->in) + cf->cpCount;
    // The store is never resized, as c->utf points straight into it. It is large enough because a
    // Utf8 entry takes more room in the file than here: a 5-byte text uses 8 bytes there (tag, two
    // length bytes, text) and 6 here with its NUL.
    cf->strings = (char*)zalloc(r, storeSize);
    size_t used = 0;
    QORcrForEachConstant(&r->in, cf->cpCount, [&](const QORcrConstant& e) {
        QORcfConst* c = &cf->cp[e.index];
        c->tag = (uint8_t)e.tag;
        switch (c->tag) {
        case QOR_CF_UTF8: {
            char* s = cf->strings + used;
            memcpy(s, e.utf, e.utfLength);
            s[e.utfLength] = 0;
            used += (size_t)e.utfLength + 1;
            c->utf = s;
            c->utfLength = (uint16_t)e.utfLength;
            break;
        }
        case QOR_CF_INTEGER: case QOR_CF_FLOAT: c->lo = e.low; break;
        case QOR_CF_LONG: case QOR_CF_DOUBLE:
            c->hi = e.high;
            c->lo = e.low;
            // A long needs index + 1 to exist: with cpCount 5, one at index 3 is accepted and
            // leaves slot 4 unused, while one at index 4 is rejected.
            if (e.index + 1 >= cf->cpCount) failf(r, "long or double at the end of the pool");
            break;  // the next slot stays tag 0
        case QOR_CF_CLASS: case QOR_CF_STRING: c->a = (uint16_t)e.first; break;
        case QOR_CF_FIELDREF: case QOR_CF_METHODREF: case QOR_CF_IMETHODREF: case QOR_CF_NAMEANDTYPE:
            c->a = (uint16_t)e.first;
            c->b = (uint16_t)e.second;
            break;
        default: failf(r, "unsupported constant-pool tag %u at %u", c->tag, e.index);
        }
    });
    // Indexes between entries are checked in a second pass because an entry may refer to a later
    // one, whose tag is not known until the whole pool has been read.
    for (uint32_t i = 1; i < cf->cpCount; i++) {
        QORcfConst* c = &cf->cp[i];
        switch (c->tag) {
        case QOR_CF_CLASS: case QOR_CF_STRING: checkIndex(r, cf, c->a, QOR_CF_UTF8, "class or string"); break;
        case QOR_CF_FIELDREF: case QOR_CF_METHODREF: case QOR_CF_IMETHODREF:
            checkIndex(r, cf, c->a, QOR_CF_CLASS, "member class");
            checkIndex(r, cf, c->b, QOR_CF_NAMEANDTYPE, "member name and type");
            break;
        case QOR_CF_NAMEANDTYPE:
            checkIndex(r, cf, c->a, QOR_CF_UTF8, "name");
            checkIndex(r, cf, c->b, QOR_CF_UTF8, "descriptor");
            break;
        default: break;
        }
    }
    cf->access = QORcrU2(&r->in);
    cf->thisClass = QORcrU2(&r->in);
    checkIndex(r, cf, cf->thisClass, QOR_CF_CLASS, "this class");
    cf->superClass = QORcrU2(&r->in);
    // Index 0 means no superclass, as in java.lang.Object, and is accepted for any class here.
    if (cf->superClass) checkIndex(r, cf, cf->superClass, QOR_CF_CLASS, "superclass");
    cf->interfaceCount = QORcrU2(&r->in);
    cf->interfaces = (uint16_t*)zalloc(r, 2u * cf->interfaceCount);
    for (uint32_t i = 0; i < cf->interfaceCount; i++) {
        cf->interfaces[i] = QORcrU2(&r->in);
        checkIndex(r, cf, cf->interfaces[i], QOR_CF_CLASS, "interface");
    }
    cf->fieldCount = QORcrU2(&r->in);
    cf->fields = (QORcfField*)zalloc(r, sizeof(QORcfField) * cf->fieldCount);
    for (uint32_t i = 0; i < cf->fieldCount; i++) {
        QORcfField* f = &cf->fields[i];
        f->access = QORcrU2(&r->in);
        f->name = QORcrU2(&r->in);
        checkIndex(r, cf, f->name, QOR_CF_UTF8, "field name");
        f->descriptor = QORcrU2(&r->in);
        checkIndex(r, cf, f->descriptor, QOR_CF_UTF8, "field descriptor");
        attributes(r, cf, [&](const char* name, uint32_t len) {
            if (strcmp(name, "ConstantValue") == 0) {
                if (len != 2) failf(r, "bad ConstantValue length");
                f->constantValue = QORcrU2(&r->in);
                // Only the range is checked; the entry's tag is not compared with the field's
                // descriptor. Zero is refused since it stands for "no ConstantValue" in the
                // record.
                if (f->constantValue == 0 || f->constantValue >= cf->cpCount)
                    failf(r, "bad ConstantValue index");
            } else if (strcmp(name, "Synthetic") == 0) {
                f->synthetic = 1;
            }
        });
    }
    cf->methodCount = QORcrU2(&r->in);
    cf->methods = (QORcfMethod*)zalloc(r, sizeof(QORcfMethod) * cf->methodCount);
    for (uint32_t i = 0; i < cf->methodCount; i++) {
        QORcfMethod* m = &cf->methods[i];
        m->access = QORcrU2(&r->in);
        m->name = QORcrU2(&r->in);
        checkIndex(r, cf, m->name, QOR_CF_UTF8, "method name");
        m->descriptor = QORcrU2(&r->in);
        checkIndex(r, cf, m->descriptor, QOR_CF_UTF8, "method descriptor");
        attributes(r, cf, [&](const char* name, uint32_t) {
            if (strcmp(name, "Code") == 0) {
                // A second Code would overwrite the code and handlers pointers, and the first
                // blocks could no longer be freed.
                if (m->hasCode) failf(r, "two Code attributes");
                m->hasCode = 1;
                m->maxStack = QORcrU2(&r->in);
                m->maxLocals = QORcrU2(&r->in);
                m->codeLength = QORcrU4(&r->in);
                if (m->codeLength == 0 || m->codeLength > 65535) failf(r, "bad code length");
                // Confirms the bytes are present before the block is allocated and copied, since
                // memcpy does not go through the checked readers.
                QORcrNeed(&r->in, m->codeLength);
                m->code = (uint8_t*)zalloc(r, m->codeLength);
                memcpy(m->code, r->in.cursor, m->codeLength);
                r->in.cursor += m->codeLength;
                m->handlerCount = QORcrU2(&r->in);
                m->handlers = (QORcfHandler*)zalloc(r, sizeof(QORcfHandler) * m->handlerCount);
                for (uint32_t h = 0; h < m->handlerCount; h++) {
                    QORcfHandler* e = &m->handlers[h];
                    e->startPc = QORcrU2(&r->in);
                    e->endPc = QORcrU2(&r->in);
                    e->handlerPc = QORcrU2(&r->in);
                    e->catchType = QORcrU2(&r->in);
                    // A catch type of 0 marks a handler that catches everything, as finally blocks
                    // use, so it has no class entry to check.
                    if (e->catchType) checkIndex(r, cf, e->catchType, QOR_CF_CLASS, "catch type");
                }
                // Keeps nothing, but still walks the nested attributes so that bad names or
                // lengths inside Code make the parse fail.
                attributes(r, cf, [&](const char*, uint32_t) {});
            } else if (strcmp(name, "Exceptions") == 0) {
                m->exceptionCount = QORcrU2(&r->in);
                m->exceptions = (uint16_t*)zalloc(r, 2u * m->exceptionCount);
                for (uint32_t e = 0; e < m->exceptionCount; e++) {
                    m->exceptions[e] = QORcrU2(&r->in);
                    checkIndex(r, cf, m->exceptions[e], QOR_CF_CLASS, "checked exception");
                }
            } else if (strcmp(name, "Synthetic") == 0) {
                m->synthetic = 1;
            }
        });
    }
    attributes(r, cf, [&](const char* name, uint32_t) {
        if (strcmp(name, "InnerClasses") == 0) {
            cf->innerCount = QORcrU2(&r->in);
            cf->inners = (QORcfInner*)zalloc(r, sizeof(QORcfInner) * cf->innerCount);
            for (uint32_t i = 0; i < cf->innerCount; i++) {
                QORcfInner* e = &cf->inners[i];
                e->inner = QORcrU2(&r->in);
                e->outer = QORcrU2(&r->in);
                e->name = QORcrU2(&r->in);
                e->access = QORcrU2(&r->in);
                // Zero is allowed for inner and outer and means no class entry. The name index is
                // stored unchecked; QORcfUtf8 gives null if it is not a Utf8 entry.
                if (e->inner) checkIndex(r, cf, e->inner, QOR_CF_CLASS, "inner class");
                if (e->outer) checkIndex(r, cf, e->outer, QOR_CF_CLASS, "outer class");
            }
        }
    });
    // The attribute walk has restored the end of the whole file by now, so the cursor must sit
    // exactly on it.
    if (r->in.cursor != r->in.end) failf(r, "extra bytes after the class file");
    (void)isName;
}

}  // namespace

int QORcfParse(const uint8_t* bytes, size_t len, QORClassFile* cf, char* msg, size_t msgSize) {
    // Must precede anything that can fail, because the failure path hands cf to QORcfFree, which
    // would otherwise free garbage pointers.
    memset(cf, 0, sizeof *cf);
    Reader r;
    QORcrInit(&r.in, bytes, bytes + len, truncated, &r);
    r.msg = msg;
    r.msgSize = msgSize;
    if (msgSize) msg[0] = 0;
    // Reads 0 on the direct call and 1 when failf jumps back. cf itself is not modified after this
    // point, so its value is still dependable on the second return.
    if (setjmp(r.fail)) {
        QORcfFree(cf);
        return 0;
    }
    parse(&r, cf);
    return 1;
}

void QORcfFree(QORClassFile* cf) {
    // methodCount is stored before the array is allocated, so a failed allocation leaves a nonzero
    // count with a null pointer.
    if (cf->methods) {
        for (uint32_t i = 0; i < cf->methodCount; i++) {
            free(cf->methods[i].code);
            free(cf->methods[i].handlers);
            free(cf->methods[i].exceptions);
        }
    }
    free(cf->cp);
    free(cf->strings);
    free(cf->interfaces);
    free(cf->fields);
    free(cf->methods);
    free(cf->inners);
    // Clearing the record makes a repeated call harmless. Texts obtained from QORcfUtf8 or
    // QORcfClassName point into strings and die with it.
    memset(cf, 0, sizeof *cf);
}

// Accepts any index, including 0 and those past the pool. The result is borrowed from cf and must
// not be freed.
const char* QORcfUtf8(const QORClassFile* cf, uint32_t i) {
    if (i == 0 || i >= cf->cpCount || cf->cp[i].tag != QOR_CF_UTF8) return nullptr;
    return cf->cp[i].utf;
}

const char* QORcfClassName(const QORClassFile* cf, uint32_t i) {
    if (i == 0 || i >= cf->cpCount || cf->cp[i].tag != QOR_CF_CLASS) return nullptr;
    return QORcfUtf8(cf, cf->cp[i].a);
}
