// classfile.cpp: the class-file reader.
#include "classes/classfile.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csetjmp>

namespace {

struct Reader {
    const uint8_t* p;
    const uint8_t* end;
    char* msg;
    size_t msgSize;
    jmp_buf fail;
};

[[noreturn]] void failf(Reader* r, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(r->msg, r->msgSize, fmt, ap);
    va_end(ap);
    longjmp(r->fail, 1);
}

void need(Reader* r, size_t n) {
    if ((size_t)(r->end - r->p) < n) failf(r, "truncated class file");
}
uint8_t u1(Reader* r) { need(r, 1); return *r->p++; }
uint16_t u2(Reader* r) { need(r, 2); uint16_t v = (uint16_t)((r->p[0] << 8) | r->p[1]); r->p += 2; return v; }
uint32_t u4(Reader* r) {
    need(r, 4);
    uint32_t v = ((uint32_t)r->p[0] << 24) | ((uint32_t)r->p[1] << 16) | ((uint32_t)r->p[2] << 8) | r->p[3];
    r->p += 4;
    return v;
}

void* zalloc(Reader* r, size_t n) {
    void* m = calloc(n ? n : 1, 1);
    if (!m) failf(r, "out of memory");
    return m;
}

void checkIndex(Reader* r, const QORClassFile* cf, uint32_t i, uint8_t tag, const char* what) {
    if (i == 0 || i >= cf->cpCount || cf->cp[i].tag != tag)
        failf(r, "bad constant-pool index %u for %s", i, what);
}

bool isName(const QORClassFile* cf, uint16_t nameIdx, const char* text) {
    return strcmp(cf->cp[nameIdx].utf, text) == 0;
}

// Parses the attributes at r->p; calls back for the ones the reader keeps.
template <typename F>
void attributes(Reader* r, const QORClassFile* cf, F&& each) {
    uint16_t n = u2(r);
    for (uint16_t i = 0; i < n; i++) {
        uint16_t name = u2(r);
        checkIndex(r, cf, name, QOR_CF_UTF8, "attribute name");
        uint32_t len = u4(r);
        need(r, len);
        const uint8_t* start = r->p;
        const uint8_t* saved = r->end;
        r->end = r->p + len;
        each(cf->cp[name].utf, len);
        r->p = start + len;
        r->end = saved;
    }
}

void parse(Reader* r, QORClassFile* cf) {
    if (u4(r) != 0xCAFEBABE) failf(r, "bad magic number");
    cf->minor = u2(r);
    cf->major = u2(r);
    cf->cpCount = u2(r);
    if (cf->cpCount == 0) failf(r, "empty constant pool");
    cf->cp = (QORcfConst*)zalloc(r, sizeof(QORcfConst) * cf->cpCount);
    // The Utf8 texts get one backing store sized by the remaining file.
    size_t storeSize = (size_t)(r->end - r->p) + cf->cpCount;
    cf->strings = (char*)zalloc(r, storeSize);
    size_t used = 0;
    for (uint32_t i = 1; i < cf->cpCount; i++) {
        QORcfConst* c = &cf->cp[i];
        c->tag = u1(r);
        switch (c->tag) {
        case QOR_CF_UTF8: {
            uint16_t len = u2(r);
            need(r, len);
            char* s = cf->strings + used;
            memcpy(s, r->p, len);
            s[len] = 0;
            used += (size_t)len + 1;
            r->p += len;
            c->utf = s;
            c->utfLength = len;
            break;
        }
        case QOR_CF_INTEGER: case QOR_CF_FLOAT: c->lo = u4(r); break;
        case QOR_CF_LONG: case QOR_CF_DOUBLE:
            c->hi = u4(r);
            c->lo = u4(r);
            if (i + 1 >= cf->cpCount) failf(r, "long or double at the end of the pool");
            i++;  // the next slot stays tag 0
            break;
        case QOR_CF_CLASS: case QOR_CF_STRING: c->a = u2(r); break;
        case QOR_CF_FIELDREF: case QOR_CF_METHODREF: case QOR_CF_IMETHODREF: case QOR_CF_NAMEANDTYPE:
            c->a = u2(r);
            c->b = u2(r);
            break;
        default: failf(r, "unsupported constant-pool tag %u at %u", c->tag, i);
        }
    }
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
    cf->access = u2(r);
    cf->thisClass = u2(r);
    checkIndex(r, cf, cf->thisClass, QOR_CF_CLASS, "this class");
    cf->superClass = u2(r);
    if (cf->superClass) checkIndex(r, cf, cf->superClass, QOR_CF_CLASS, "superclass");
    cf->interfaceCount = u2(r);
    cf->interfaces = (uint16_t*)zalloc(r, 2u * cf->interfaceCount);
    for (uint32_t i = 0; i < cf->interfaceCount; i++) {
        cf->interfaces[i] = u2(r);
        checkIndex(r, cf, cf->interfaces[i], QOR_CF_CLASS, "interface");
    }
    cf->fieldCount = u2(r);
    cf->fields = (QORcfField*)zalloc(r, sizeof(QORcfField) * cf->fieldCount);
    for (uint32_t i = 0; i < cf->fieldCount; i++) {
        QORcfField* f = &cf->fields[i];
        f->access = u2(r);
        f->name = u2(r);
        checkIndex(r, cf, f->name, QOR_CF_UTF8, "field name");
        f->descriptor = u2(r);
        checkIndex(r, cf, f->descriptor, QOR_CF_UTF8, "field descriptor");
        attributes(r, cf, [&](const char* name, uint32_t len) {
            if (strcmp(name, "ConstantValue") == 0) {
                if (len != 2) failf(r, "bad ConstantValue length");
                f->constantValue = u2(r);
                if (f->constantValue == 0 || f->constantValue >= cf->cpCount)
                    failf(r, "bad ConstantValue index");
            } else if (strcmp(name, "Synthetic") == 0) {
                f->synthetic = 1;
            }
        });
    }
    cf->methodCount = u2(r);
    cf->methods = (QORcfMethod*)zalloc(r, sizeof(QORcfMethod) * cf->methodCount);
    for (uint32_t i = 0; i < cf->methodCount; i++) {
        QORcfMethod* m = &cf->methods[i];
        m->access = u2(r);
        m->name = u2(r);
        checkIndex(r, cf, m->name, QOR_CF_UTF8, "method name");
        m->descriptor = u2(r);
        checkIndex(r, cf, m->descriptor, QOR_CF_UTF8, "method descriptor");
        attributes(r, cf, [&](const char* name, uint32_t) {
            if (strcmp(name, "Code") == 0) {
                if (m->hasCode) failf(r, "two Code attributes");
                m->hasCode = 1;
                m->maxStack = u2(r);
                m->maxLocals = u2(r);
                m->codeLength = u4(r);
                if (m->codeLength == 0 || m->codeLength > 65535) failf(r, "bad code length");
                need(r, m->codeLength);
                m->code = (uint8_t*)zalloc(r, m->codeLength);
                memcpy(m->code, r->p, m->codeLength);
                r->p += m->codeLength;
                m->handlerCount = u2(r);
                m->handlers = (QORcfHandler*)zalloc(r, sizeof(QORcfHandler) * m->handlerCount);
                for (uint32_t h = 0; h < m->handlerCount; h++) {
                    QORcfHandler* e = &m->handlers[h];
                    e->startPc = u2(r);
                    e->endPc = u2(r);
                    e->handlerPc = u2(r);
                    e->catchType = u2(r);
                    if (e->catchType) checkIndex(r, cf, e->catchType, QOR_CF_CLASS, "catch type");
                }
                attributes(r, cf, [&](const char*, uint32_t) {});
            } else if (strcmp(name, "Exceptions") == 0) {
                m->exceptionCount = u2(r);
                m->exceptions = (uint16_t*)zalloc(r, 2u * m->exceptionCount);
                for (uint32_t e = 0; e < m->exceptionCount; e++) {
                    m->exceptions[e] = u2(r);
                    checkIndex(r, cf, m->exceptions[e], QOR_CF_CLASS, "checked exception");
                }
            } else if (strcmp(name, "Synthetic") == 0) {
                m->synthetic = 1;
            }
        });
    }
    attributes(r, cf, [&](const char* name, uint32_t) {
        if (strcmp(name, "InnerClasses") == 0) {
            cf->innerCount = u2(r);
            cf->inners = (QORcfInner*)zalloc(r, sizeof(QORcfInner) * cf->innerCount);
            for (uint32_t i = 0; i < cf->innerCount; i++) {
                QORcfInner* e = &cf->inners[i];
                e->inner = u2(r);
                e->outer = u2(r);
                e->name = u2(r);
                e->access = u2(r);
                if (e->inner) checkIndex(r, cf, e->inner, QOR_CF_CLASS, "inner class");
                if (e->outer) checkIndex(r, cf, e->outer, QOR_CF_CLASS, "outer class");
            }
        }
    });
    if (r->p != r->end) failf(r, "extra bytes after the class file");
    (void)isName;
}

}  // namespace

int QORcfParse(const uint8_t* bytes, size_t len, QORClassFile* cf, char* msg, size_t msgSize) {
    memset(cf, 0, sizeof *cf);
    Reader r;
    r.p = bytes;
    r.end = bytes + len;
    r.msg = msg;
    r.msgSize = msgSize;
    if (msgSize) msg[0] = 0;
    if (setjmp(r.fail)) {
        QORcfFree(cf);
        return 0;
    }
    parse(&r, cf);
    return 1;
}

void QORcfFree(QORClassFile* cf) {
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
    memset(cf, 0, sizeof *cf);
}

const char* QORcfUtf8(const QORClassFile* cf, uint32_t i) {
    if (i == 0 || i >= cf->cpCount || cf->cp[i].tag != QOR_CF_UTF8) return nullptr;
    return cf->cp[i].utf;
}

const char* QORcfClassName(const QORClassFile* cf, uint32_t i) {
    if (i == 0 || i >= cf->cpCount || cf->cp[i].tag != QOR_CF_CLASS) return nullptr;
    return QORcfUtf8(cf, cf->cp[i].a);
}
