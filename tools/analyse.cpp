// analyse.cpp: the builder's passes, replaying loading, linking, resolution
// and quickening on the image classes.
#include "tools/imagebuilder.h"

#include "classes/layout.h"
#include "classes/mtable.h"
#include "classes/quickrule.h"
#include "classes/rewrite.h"
#include "runtime/opcodes.h"
#include "runtime/typeidhash.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <sys/stat.h>

namespace ib {

namespace {

void error(Image& img, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void error(Image& img, const char* fmt, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    img.errors.push_back(buf);
}

bool readFile(const std::string& path, std::vector<uint8_t>& out) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

void walk(const std::string& dir, const char* suffix, const std::function<void(const std::string&)>& fn) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        names.push_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    size_t sl = strlen(suffix);
    for (const std::string& n : names) {
        std::string p = dir + "/" + n;
        struct stat st;
        if (stat(p.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) walk(p, suffix, fn);
        else if (n.size() > sl && n.compare(n.size() - sl, sl, suffix) == 0) fn(p);
    }
}

std::string packageOf(const std::string& name) {
    size_t s = name.rfind('/');
    return s == std::string::npos ? std::string() : name.substr(0, s);
}

const char* primNames[9] = {"void", "boolean", "char", "byte", "short", "int", "long", "float", "double"};
const char primLetters[9] = {'V', 'Z', 'C', 'B', 'S', 'I', 'J', 'F', 'D'};
const int primBasic[9] = {17, 4, 5, 8, 9, 10, 11, 6, 7};

// Terse code (= primitive class type id 2..10) of a primitive letter.
uint16_t terseOf(char c) { return (uint16_t)QORterseCodeOfLetter(c); }

}  // namespace

std::string classSymbol(const Klass* k) {
    std::string s;
    if (k->isArray) {
        const Klass* in = k->innermost;
        s = "QOR_array" + std::to_string(k->depth) + "_";
        for (char c : in->name) s += (c == '/' || c == '$') ? '_' : c;
    } else if (k->isPrimitive) {
        s = "QOR_primitive_" + k->name;
    } else {
        for (char c : k->name) s += (c == '/' || c == '$') ? '_' : c;
    }
    return s + "_Classblock";
}

void freeImage(Image& img) {
    for (Klass* k : img.classes) {
        if (k->loaded) QORcfFree(&k->cf);
        delete k;
    }
    img.classes.clear();
    img.byName.clear();
}

// ---- Loading ----------------------------------------------------------------------

void loadDirectory(Image& img, const std::string& dir) {
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error(img, "class directory %s not found", dir.c_str());
        return;
    }
    walk(dir, ".class", [&](const std::string& path) {
        std::vector<uint8_t> bytes;
        if (!readFile(path, bytes)) {
            error(img, "%s: cannot read", path.c_str());
            return;
        }
        Klass* k = new Klass;
        char msg[256];
        if (!QORcfParse(bytes.data(), bytes.size(), &k->cf, msg, sizeof msg)) {
            error(img, "%s: %s", path.c_str(), msg);
            delete k;
            return;
        }
        k->name = QORcfClassName(&k->cf, k->cf.thisClass);
        k->loaded = true;
        if (img.byName.count(k->name)) {
            error(img, "class %s defined twice (%s)", k->name.c_str(), path.c_str());
            QORcfFree(&k->cf);
            delete k;
            return;
        }
        k->serial = (int)img.classes.size();
        img.classes.push_back(k);
        img.byName[k->name] = k;
    });
}

void loadCharData(Image& img, const std::string& path) {
    FILE* f = fopen(path.c_str(), "r");
    if (!f) {
        error(img, "%s: cannot read the character data", path.c_str());
        return;
    }
    auto readList = [&](std::vector<uint32_t>& out) -> bool {
        unsigned long n;
        if (fscanf(f, "%lu", &n) != 1 || n > 0x10000) return false;
        out.resize(n);
        for (unsigned long i = 0; i < n; i++) {
            long v;
            if (fscanf(f, "%ld", &v) != 1) return false;
            out[i] = (uint32_t)v;
        }
        return true;
    };
    char tag[8];
    bool ok = true;
    while (ok && fscanf(f, "%7s", tag) == 1) {
        if (tag[0] == '#') {
            int c;
            while ((c = fgetc(f)) != EOF && c != '\n') {}
        } else if (!strcmp(tag, "X")) ok = readList(img.cdX);
        else if (!strcmp(tag, "Y")) ok = readList(img.cdY);
        else if (!strcmp(tag, "A")) ok = readList(img.cdA);
        else if (!strcmp(tag, "L")) ok = readList(img.cdLatin1);
        else if (!strcmp(tag, "M")) {
            unsigned long ch;
            std::vector<uint32_t> simple, expansion;
            ok = fscanf(f, "%lu", &ch) == 1 && ch <= 0xFFFF && readList(simple) && readList(expansion);
            Image::CharMapEntry e;
            e.ch = (uint16_t)ch;
            for (uint32_t v : simple) e.simple.push_back((uint16_t)v);
            for (uint32_t v : expansion) e.expansion.push_back((uint16_t)v);
            img.cdMap.push_back(e);
        } else {
            ok = false;
        }
    }
    fclose(f);
    if (!ok || img.cdX.size() != 2048 || img.cdLatin1.size() != 256 || img.cdY.empty() || img.cdA.empty()) {
        error(img, "%s: malformed character data", path.c_str());
        return;
    }
    img.hasCharData = true;
}

void scanNatives(Image& img, const std::string& dir) {
    // A function counts as present when its name starts a definition: the
    // identifier followed by "(" on a line that does not end in ";".
    walk(dir, ".cpp", [&](const std::string& path) {
        std::vector<uint8_t> bytes;
        if (!readFile(path, bytes)) return;
        std::string text(bytes.begin(), bytes.end());
        size_t lineStart = 0;
        while (lineStart < text.size()) {
            size_t lineEnd = text.find('\n', lineStart);
            if (lineEnd == std::string::npos) lineEnd = text.size();
            std::string line = text.substr(lineStart, lineEnd - lineStart);
            lineStart = lineEnd + 1;
            size_t last = line.find_last_not_of(" \t\r");
            if (last == std::string::npos || line[last] == ';') continue;
            for (const char* prefix : {"QNI", "Java_"}) {
                size_t p = 0;
                while ((p = line.find(prefix, p)) != std::string::npos) {
                    if (p > 0 && (isalnum((unsigned char)line[p - 1]) || line[p - 1] == '_')) { p++; continue; }
                    size_t e = p;
                    while (e < line.size() && (isalnum((unsigned char)line[e]) || line[e] == '_')) e++;
                    size_t q = e;
                    while (q < line.size() && line[q] == ' ') q++;
                    if (q < line.size() && line[q] == '(') img.nativeSymbols.insert(line.substr(p, e - p));
                    p = e;
                }
            }
        }
    });
}

namespace {

// ---- Names and signatures ----------------------------------------------------------

// Calls fn for every class name a descriptor mentions (array names whole).
void descriptorClasses(const std::string& d, const std::function<void(const std::string&)>& fn) {
    for (size_t i = 0; i < d.size(); i++) {
        if (d[i] == '[') {
            size_t j = i;
            while (j < d.size() && d[j] == '[') j++;
            size_t end = j;
            if (j < d.size() && d[j] == 'L') end = d.find(';', j);
            if (end == std::string::npos) return;
            fn(d.substr(i, end - i + 1));
            i = end;
        } else if (d[i] == 'L') {
            size_t end = d.find(';', i);
            if (end == std::string::npos) return;
            fn(d.substr(i + 1, end - i - 1));
            i = end;
        }
    }
}

// Innermost element name of an array name ("[[I" -> "int", "[Lx;" -> "x").
std::string arrayBaseName(const std::string& n, int* depth) {
    size_t j = 0;
    while (j < n.size() && n[j] == '[') j++;
    *depth = (int)j;
    if (j < n.size() && n[j] == 'L') return n.substr(j + 1, n.size() - j - 2);
    for (int i = 0; i < 9; i++)
        if (j < n.size() && primLetters[i] == n[j]) return primNames[i];
    return std::string();
}

struct Analyser {
    Image& img;
    bool full;
    std::map<std::string, std::set<std::string>> missing;  // missing class -> users

    explicit Analyser(Image& i, bool f) : img(i), full(f) {}

    Klass* find(const std::string& name) {
        auto it = img.byName.find(name);
        return it == img.byName.end() ? nullptr : it->second;
    }

    // Makes (or finds) the array class of this name and its element chain.
    Klass* arrayClass(const std::string& name) {
        if (Klass* k = find(name)) return k;
        int depth;
        std::string base = arrayBaseName(name, &depth);
        Klass* in = find(base);
        if (!in || base == "void") return nullptr;
        Klass* el = depth == 1 ? in : arrayClass(name.substr(1));
        if (!el) return nullptr;
        Klass* k = new Klass;
        k->name = name;
        k->isArray = true;
        k->depth = depth;
        k->innermost = in;
        k->element = el;
        k->serial = (int)img.classes.size();
        img.classes.push_back(k);
        img.byName[name] = k;
        return k;
    }

    void need(const std::string& name, const std::string& user, bool preload) {
        if (name.empty()) return;
        if (name[0] == '[') {
            int depth;
            std::string base = arrayBaseName(name, &depth);
            if (base.empty()) {
                error(img, "%s: malformed array name %s", user.c_str(), name.c_str());
                return;
            }
            if (!find(base)) {
                missing[base].insert(user);
                return;
            }
            if (preload || depth >= 3) arrayClass(name);
            return;
        }
        if (!find(name)) missing[name].insert(user);
    }

    // ---- Pass 1: class set and closure -------------------------------------------
    void classSet() {
        for (int i = 0; i < 9; i++) {
            Klass* k = new Klass;
            k->name = primNames[i];
            k->isPrimitive = true;
            k->letter = primLetters[i];
            k->basicType = primBasic[i];
            k->serial = (int)img.classes.size();
            img.classes.push_back(k);
            img.byName[k->name] = k;
        }
        for (const char* n : {"java/lang/Object", "java/lang/Class", "java/lang/String"})
            if (!find(n)) missing[n].insert("the VM");
        std::vector<Klass*> loaded;
        for (Klass* k : img.classes)
            if (k->loaded) loaded.push_back(k);
        for (Klass* k : loaded) {
            const QORClassFile* cf = &k->cf;
            const std::string& u = k->name;
            for (uint32_t i = 1; i < cf->cpCount; i++) {
                const QORcfConst& c = cf->cp[i];
                if (c.tag == QOR_CF_CLASS) need(cf->cp[c.a].utf, u, true);
                if (c.tag == QOR_CF_NAMEANDTYPE)
                    descriptorClasses(cf->cp[c.b].utf, [&](const std::string& n) { need(n, u, false); });
            }
            for (uint32_t i = 0; i < cf->fieldCount; i++)
                descriptorClasses(QORcfUtf8(cf, cf->fields[i].descriptor), [&](const std::string& n) { need(n, u, false); });
            for (uint32_t i = 0; i < cf->methodCount; i++)
                descriptorClasses(QORcfUtf8(cf, cf->methods[i].descriptor), [&](const std::string& n) { need(n, u, false); });
            // anewarray names the element class: the array class it creates
            // is preloaded too, so image code never creates one at run time.
            for (uint32_t i = 0; i < cf->methodCount; i++) {
                const auto& m = cf->methods[i];
                if (!m.hasCode) continue;
                for (uint32_t pc = 0; pc < m.codeLength;) {
                    uint32_t il = QORopInstructionLength(m.code, m.codeLength, pc);
                    if (il == 0) break;  // reported by the quickening pass
                    if (m.code[pc] == QOR_OPC_anewarray && pc + 2 < m.codeLength) {
                        uint16_t idx = (uint16_t)(m.code[pc + 1] << 8 | m.code[pc + 2]);
                        if (idx > 0 && idx < cf->cpCount && cf->cp[idx].tag == QOR_CF_CLASS) {
                            std::string el = cf->cp[cf->cp[idx].a].utf;
                            need(el[0] == '[' ? "[" + el : "[L" + el + ";", u, true);
                        }
                    }
                    pc += il;
                }
            }
        }
        // Arrays the VM itself needs.
        for (const char* n : {"[Z", "[C", "[F", "[D", "[B", "[S", "[I", "[J", "[Ljava/lang/Object;"}) need(n, "the VM", true);
        if (img.hasCharData) need("[[[C", "the character data", true);
        for (auto& m : missing) {
            std::string users;
            for (const std::string& u : m.second) users += (users.empty() ? "" : ", ") + u;
            error(img, "missing class %s (named by %s)", m.first.c_str(), users.c_str());
        }
    }

    // ---- Pass 2: hierarchy ----------------------------------------------------------
    bool hierarchy() {
        Klass* object = find("java/lang/Object");
        for (Klass* k : img.classes) {
            if (k->isArray) {
                k->super = object;
                continue;
            }
            if (!k->loaded) continue;
            const QORClassFile* cf = &k->cf;
            k->isInterface = cf->access & 0x0200;
            if (cf->superClass) k->super = find(QORcfClassName(cf, cf->superClass));
            else if (k->name != "java/lang/Object") error(img, "class %s has no superclass", k->name.c_str());
            if (k->super && k->super->isArray) error(img, "class %s has an array superclass", k->name.c_str());
            if (k->super && k->super->loaded && (k->super->cf.access & 0x0200))
                error(img, "Class %s has interface %s as super class", k->name.c_str(), k->super->name.c_str());
            if (k->isInterface && k->super != object)
                error(img, "interface %s must have java/lang/Object as superclass", k->name.c_str());
            for (uint32_t i = 0; i < cf->interfaceCount; i++) {
                Klass* in = find(QORcfClassName(cf, cf->interfaces[i]));
                if (!in) continue;
                if (!in->loaded || !(in->cf.access & 0x0200))
                    error(img, "class %s implements %s, which is not an interface", k->name.c_str(), in->name.c_str());
                else
                    k->interfaces.push_back(in);
            }
        }
        // Circularity.
        for (Klass* k : img.classes) {
            int steps = 0;
            for (Klass* s = k->super; s; s = s->super)
                if (++steps > (int)img.classes.size()) {
                    error(img, "class %s has a circular superclass chain", k->name.c_str());
                    return false;
                }
        }
        return true;
    }

    // ---- Pass 3: type ids ---------------------------------------------------------------
    void typeIds() {
        std::vector<Klass*> rest;
        for (Klass* k : img.classes) {
            if (k->loaded && k->name != "java/lang/Class" && k->name != "java/lang/Object") rest.push_back(k);
        }
        std::sort(rest.begin(), rest.end(), [](Klass* a, Klass* b) { return a->name < b->name; });
        std::vector<Klass*> big;
        for (Klass* k : img.classes)
            if (k->isArray && k->depth >= 3) big.push_back(k);
        std::sort(big.begin(), big.end(), [](Klass* a, Klass* b) { return a->name < b->name; });
        for (const char* p : primNames) img.idOrder.push_back(find(p));
        img.idOrder.push_back(find("java/lang/Class"));
        img.idOrder.push_back(find("java/lang/Object"));
        img.idOrder.insert(img.idOrder.end(), rest.begin(), rest.end());
        size_t nonBig = img.idOrder.size();
        img.idOrder.insert(img.idOrder.end(), big.begin(), big.end());
        if (11 + img.idOrder.size() > 0x3FFF) {
            error(img, "image limit exceeded: %zu class-name entries (ids must stay below 0x3FFF)", img.idOrder.size());
            return;
        }
        for (size_t i = 0; i < img.idOrder.size(); i++) {
            Klass* k = img.idOrder[i];
            k->id = (uint16_t)(11 + i);
            if (i >= nonBig) k->id |= 0xC000;
        }
        for (Klass* k : img.classes) {
            if (!k->isArray || k->depth >= 3) continue;
            uint16_t elem = k->innermost->isPrimitive ? terseOf(k->innermost->letter) : k->innermost->id;
            k->id = (uint16_t)(elem + k->depth * 0x4000);
        }
        // QOR_ROMClassblocks: id order, then depth-1 and depth-2 arrays by id.
        img.rom = img.idOrder;
        std::vector<Klass*> d1, d2;
        for (Klass* k : img.classes) {
            if (k->isArray && k->depth == 1) d1.push_back(k);
            if (k->isArray && k->depth == 2) d2.push_back(k);
        }
        auto byId = [](Klass* a, Klass* b) { return a->id < b->id; };
        std::sort(d1.begin(), d1.end(), byId);
        std::sort(d2.begin(), d2.end(), byId);
        img.firstSingleArray = (uint32_t)img.rom.size();
        img.rom.insert(img.rom.end(), d1.begin(), d1.end());
        img.lastSingleArray = (uint32_t)img.rom.size() - 1;
        img.rom.insert(img.rom.end(), d2.begin(), d2.end());
        for (size_t i = 0; i < img.rom.size(); i++) img.rom[i]->romIndex = (int)i;
        // Exported symbols must be unique.
        std::map<std::string, Klass*> syms;
        for (Klass* k : img.rom) {
            k->symbol = classSymbol(k);
            auto it = syms.find(k->symbol);
            if (it != syms.end())
                error(img, "classes %s and %s map to the same symbol %s", it->second->name.c_str(), k->name.c_str(),
                      k->symbol.c_str());
            syms[k->symbol] = k;
        }
    }

    // Field type id of a field descriptor (or an array class name).
    uint16_t fieldTypeId(const std::string& d) {
        if (d.size() == 1) return terseOf(d[0]);
        if (d[0] == 'L') {
            Klass* k = find(d.substr(1, d.size() - 2));
            return k ? k->id : 0xFFFF;
        }
        int depth;
        std::string base = arrayBaseName(d, &depth);
        Klass* in = find(base);
        if (!in) return 0xFFFF;
        if (depth >= 3) {
            Klass* a = find(d);
            return a ? a->id : 0xFFFF;
        }
        uint16_t elem = in->isPrimitive ? terseOf(in->letter) : in->id;
        return (uint16_t)(elem + depth * 0x4000);
    }

    uint16_t nameId(const std::string& n) {
        auto it = img.memberNames.find(n);
        if (it != img.memberNames.end()) return it->second;
        uint16_t id = (uint16_t)img.memberNameList.size();
        img.memberNames[n] = id;
        img.memberNameList.push_back(n);
        return id;
    }
    uint16_t sigId(const std::string& s) {
        auto it = img.methodSigs.find(s);
        if (it != img.methodSigs.end()) return it->second;
        uint16_t id = (uint16_t)img.methodSigList.size();
        img.methodSigs[s] = id;
        img.methodSigList.push_back(s);
        return id;
    }

    // ---- Pass 4: members ------------------------------------------------------------
    void members() {
        // Names and signatures in sorted order, so builds are reproducible.
        std::set<std::string> names = {"<init>", "<clinit>", "finalize", "clone", "println", "getCause"};
        std::set<std::string> sigs = {"()V", "(Ljava/lang/String;)V", "()Ljava/lang/Throwable;"};
        for (Klass* k : img.classes) {
            if (!k->loaded) continue;
            const QORClassFile* cf = &k->cf;
            for (uint32_t i = 0; i < cf->fieldCount; i++) names.insert(QORcfUtf8(cf, cf->fields[i].name));
            for (uint32_t i = 0; i < cf->methodCount; i++) {
                names.insert(QORcfUtf8(cf, cf->methods[i].name));
                sigs.insert(QORcfUtf8(cf, cf->methods[i].descriptor));
            }
            for (uint32_t i = 1; i < cf->cpCount; i++) {
                const QORcfConst& c = cf->cp[i];
                if (c.tag == QOR_CF_METHODREF || c.tag == QOR_CF_IMETHODREF) {
                    const QORcfConst& nt = cf->cp[cf->cp[i].b];
                    names.insert(cf->cp[nt.a].utf);
                    sigs.insert(cf->cp[nt.b].utf);
                }
            }
        }
        for (const std::string& n : names) nameId(n);
        for (const std::string& s : sigs) {
            // Signatures naming a missing class are reported by the closure pass.
            sigId(s);
        }
        for (Klass* k : img.classes) {
            if (!k->loaded) continue;
            const QORClassFile* cf = &k->cf;
            for (uint32_t i = 0; i < cf->fieldCount; i++) {
                const QORcfField& f = cf->fields[i];
                Field fd;
                fd.name = QORcfUtf8(cf, f.name);
                fd.desc = QORcfUtf8(cf, f.descriptor);
                fd.fileAccess = f.access;
                fd.isStatic = f.access & 0x0008;
                fd.typeId = fieldTypeId(fd.desc);
                fd.nameId = nameId(fd.name);
                fd.constantValue = f.constantValue;
                unsigned vis = visibility(f.access);
                fd.rtAccess = (uint8_t)((f.access & 0xD8) | vis | (f.synthetic || (f.access & 0x1000) ? 0x04 : 0) |
                                        ((f.access & 0x4000) ? 0x20 : 0));
                k->fields.push_back(fd);
            }
            for (uint32_t i = 0; i < cf->methodCount; i++) {
                const QORcfMethod& m = cf->methods[i];
                Method md;
                md.name = QORcfUtf8(cf, m.name);
                md.desc = QORcfUtf8(cf, m.descriptor);
                md.fileAccess = m.access;
                md.cf = &m;
                md.nameId = nameId(md.name);
                md.sigId = sigId(md.desc);
                if (md.name == "<clinit>") {
                    md.rtAccess = 0x0008;
                } else {
                    md.rtAccess = (uint16_t)(visibility(m.access) | (m.access & 0x01F8) | (m.access & 0x0400) |
                                             ((m.access & 0x0800) ? 0x0200 : 0) |
                                             (m.synthetic || (m.access & 0x1000) ? 0x0004 : 0));
                }
                md.argsSize = (uint8_t)(argSlots(md.desc) + (md.isStatic() ? 0 : 1));
                if (argSlots(md.desc) + 1 > 255) error(img, "%s.%s%s: too many argument words", k->name.c_str(), md.name.c_str(), md.desc.c_str());
                if (m.hasCode) {
                    md.maxLocals = m.maxLocals < 2 ? 2 : m.maxLocals;
                    md.maxStack = m.maxStack;
                }
                k->methods.push_back(md);
            }
            if (k->fields.size() > 65535 || k->methods.size() > 65535)
                error(img, "image limit exceeded: class %s has too many members", k->name.c_str());
        }
        if (img.memberNameList.size() > 0xFFFF || img.methodSigList.size() > 0xFFFF)
            error(img, "image limit exceeded: more than 65535 member names or signatures");
    }

    static unsigned visibility(uint16_t a) {
        int n = !!(a & 1) + !!(a & 2) + !!(a & 4);
        if (n > 1) return 3;
        if (a & 1) return 1;
        if (a & 4) return 2;
        if (a & 2) return 3;
        return 0;
    }

    static unsigned argSlots(const std::string& d) {
        unsigned n = 0;
        size_t i = 1;
        while (i < d.size() && d[i] != ')') {
            char c = d[i];
            if (c == 'J' || c == 'D') { n += 2; i++; continue; }
            if (c == 'L') { i = d.find(';', i) + 1; n++; continue; }
            if (c == '[') {
                while (d[i] == '[') i++;
                if (d[i] == 'L') i = d.find(';', i);
                i++;
                n++;
                continue;
            }
            n++;
            i++;
        }
        return n;
    }

    // ---- Contract -----------------------------------------------------------------
    const Method* findMethod(Klass* k, const std::string& name, const std::string& desc) {
        if (!k) return nullptr;
        for (const Method& m : k->methods)
            if (m.name == name && m.desc == desc) return &m;
        return nullptr;
    }

    void contract() {
        Klass* object = find("java/lang/Object");
        if (object && object->loaded) {
            if (!object->fields.empty()) error(img, "contract: java/lang/Object declares fields");
            const Method* init = findMethod(object, "<init>", "()V");
            if (!init || !init->cf->hasCode || init->cf->codeLength != 1 || init->cf->code[0] != QOR_OPC_return)
                error(img, "contract: java/lang/Object.<init>()V must exist and be empty (a lone return)");
            const Method* fin = findMethod(object, "finalize", "()V");
            if (!fin || !fin->cf->hasCode || !QORmtIsTrivialFinalizer(fin->cf->code, fin->cf->codeLength))
                error(img, "contract: java/lang/Object.finalize()V must exist and be a lone return");
        }
        if (Klass* qor = find("ost/misc/QOR"))
            if (findMethod(qor, "<clinit>", "()V"))
                error(img, "contract: ost/misc/QOR must not have a static initialiser");
        Klass* cls = find("java/lang/Class");
        if (cls && cls->loaded) {
            std::vector<const Field*> inst;
            for (const Field& f : cls->fields)
                if (!f.isStatic) inst.push_back(&f);
            if (inst.size() < 2 || inst[0]->typeId >= 11 || inst[1]->typeId < 11)
                error(img, "contract: java/lang/Class must declare the class-block word (a primitive) and the loader "
                           "(a reference) as its first two instance fields");
            for (size_t i = 2; i < inst.size(); i++)
                if (inst[i]->typeId >= 11)
                    error(img, "contract: java/lang/Class field %s is a reference beyond the loader word",
                          inst[i]->name.c_str());
        }
        Klass* str = find("java/lang/String");
        if (str && str->loaded) {
            int seen = 0;
            for (const Field& f : str->fields) {
                if (f.isStatic) continue;
                if (f.name == "value" && f.desc == "[C") seen |= 1;
                else if (f.name == "offset" && f.desc == "I") seen |= 2;
                else if (f.name == "count" && f.desc == "I") seen |= 4;
                else if (f.typeId >= 11)
                    error(img, "contract: java/lang/String field %s is a reference other than value", f.name.c_str());
            }
            if (seen != 7) error(img, "contract: java/lang/String must declare value [C, offset I and count I");
            if (!(str->cf.access & 0x0010)) error(img, "contract: java/lang/String must be final");
        }
        if (!full) return;
        static const char* const required[] = {
            "java/lang/Throwable", "java/lang/NullPointerException", "java/lang/ArrayIndexOutOfBoundsException",
            "java/lang/ArithmeticException", "java/lang/Cloneable", "java/io/Serializable",
            "java/lang/Float", "ost/misc/ThreadRegistry", "java/lang/Shutdown", "java/lang/ClassLoader",
            "java/lang/ClassLoader$NativeLibrary", "java/lang/Thread",
        };
        for (const char* n : required)
            if (!find(n)) error(img, "contract: required class %s is missing", n);
        struct WellKnown { const char* cls; const char* name; const char* sig; int isStatic; };
        static const WellKnown rows[] = {
#define QOR_WELLKNOWN(field, isStatic, className, name, sig) {className, name, sig, isStatic},
#include "runtime/wellknown.def"
#undef QOR_WELLKNOWN
        };
        for (const WellKnown& w : rows) {
            const Method* m = findMethod(find(w.cls), w.name, w.sig);
            if (!m) error(img, "contract: well-known method %s.%s%s is missing", w.cls, w.name, w.sig);
            else if (m->isStatic() != (w.isStatic != 0))
                error(img, "contract: well-known method %s.%s%s must %sbe static", w.cls, w.name, w.sig, w.isStatic ? "" : "not ");
        }
    }

    // ---- Fields the VM uses by slot --------------------------------------------------
    // Every row of runtime/javafields.def names an instance field the VM reads
    // or writes at a fixed slot (its QOR_FIELD_ constant). Runs after layout:
    // a class of the image must declare the field with the row's kind at the
    // row's slot; under the full contract the class must be in the image.
    static bool kindMatches(const char* kind, const std::string& desc) {
        static const struct { const char* kind; char letter; } letters[] = {
            {"BOOLEAN", 'Z'}, {"CHAR", 'C'}, {"BYTE", 'B'},  {"SHORT", 'S'},
            {"INT", 'I'},     {"FLOAT", 'F'}, {"LONG", 'J'}, {"DOUBLE", 'D'},
        };
        if (desc.empty()) return false;
        if (strcmp(kind, "REF") == 0) return desc[0] == 'L' || desc[0] == '[';
        for (const auto& l : letters)
            if (strcmp(kind, l.kind) == 0) return desc.size() == 1 && desc[0] == l.letter;
        return false;
    }

    void fieldRows() {
        struct Row { const char* cls; const char* field; unsigned slot; const char* kind; };
        static const Row rows[] = {
#define QOR_JFIELD(cls, field, slot, kind) {#cls, #field, slot, #kind},
#include "runtime/javafields.def"
#undef QOR_JFIELD
        };
        // The rows name classes with '_' for '/' and '$'.
        std::map<std::string, Klass*> byRowName;
        for (Klass* k : img.classes) {
            if (!k->loaded) continue;
            std::string n = k->name;
            std::replace(n.begin(), n.end(), '/', '_');
            std::replace(n.begin(), n.end(), '$', '_');
            byRowName[n] = k;
        }
        for (const Row& r : rows) {
            auto it = byRowName.find(r.cls);
            if (it == byRowName.end()) {
                if (full) error(img, "contract: class %s of field row %s is missing", r.cls, r.field);
                continue;
            }
            Klass* k = it->second;
            const Field* found = nullptr;
            for (const Field& f : k->fields)
                if (!f.isStatic && f.name == r.field) found = &f;
            if (!found)
                error(img, "contract: %s must declare the instance field %s (%s, slot %u)", k->name.c_str(), r.field,
                      r.kind, r.slot);
            else if (!kindMatches(r.kind, found->desc))
                error(img, "contract: %s.%s %s must be of kind %s", k->name.c_str(), r.field, found->desc.c_str(),
                      r.kind);
            else if (found->offset != r.slot)
                error(img, "contract: %s.%s %s must be instance field slot %u (laid out at slot %u)", k->name.c_str(),
                      r.field, found->desc.c_str(), r.slot, (unsigned)found->offset);
        }
    }

    // ---- Natives ----------------------------------------------------------------
    static std::string mangle(const std::string& s) {
        std::string o;
        for (unsigned char c : s) {
            if (c == '/') o += '_';
            else if (c == '_') o += "_1";
            else if (c == ';') o += "_2";
            else if (c == '[') o += "_3";
            else if (isalnum(c)) o += (char)c;
            else {
                char b[8];
                snprintf(b, sizeof b, "_0%04x", c);
                o += b;
            }
        }
        return o;
    }

    void natives() {
        for (Klass* k : img.classes) {
            for (Method& m : k->methods) {
                if (!(m.fileAccess & 0x0100)) continue;
                img.nativesDeclared++;
                std::string shortName = mangle(k->name) + "_" + mangle(m.name);
                std::string args = m.desc.substr(1, m.desc.find(')') - 1);
                std::string longName = shortName + "__" + mangle(args);
                bool sync = m.fileAccess & 0x0020;
                m.invoker = sync ? 4 : 3;
                for (const std::string& cand : {"QNI" + longName, "QNI" + shortName}) {
                    if (img.nativeSymbols.count(cand)) {
                        m.nativeSymbol = cand;
                        m.nativeFound = true;
                        m.invoker = 2;
                        break;
                    }
                }
                if (!m.nativeFound) {
                    for (const std::string& cand : {"Java_" + longName, "Java_" + shortName}) {
                        if (img.nativeSymbols.count(cand)) {
                            m.nativeSymbol = cand;
                            m.nativeFound = true;
                            break;
                        }
                    }
                }
                if (m.nativeFound) {
                    if (m.invoker == 2 && sync)
                        error(img, "native %s.%s%s is synchronized but bound to a QNI function", k->name.c_str(),
                              m.name.c_str(), m.desc.c_str());
                    img.nativesBound++;
                } else {
                    m.nativeSymbol = "QORimgUnbound_" + std::to_string(k->serial) + "_" +
                                     std::to_string(&m - &k->methods[0]);
                }
            }
        }
    }

    // ---- Linking: layout and tables ---------------------------------------------------
    static bool samePackage(void* ctx, uint32_t a, uint32_t b) {
        Image* img = (Image*)ctx;
        return packageOf(img->classes[a >> 16]->name) == packageOf(img->classes[b >> 16]->name);
    }

    std::vector<Klass*> superFirst() {
        std::vector<Klass*> order;
        std::set<Klass*> done;
        std::function<void(Klass*)> visit = [&](Klass* k) {
            if (!k || done.count(k)) return;
            done.insert(k);
            visit(k->super);
            for (Klass* i : k->interfaces) visit(i);
            order.push_back(k);
        };
        for (Klass* k : img.classes)
            if (k->loaded) visit(k);
        return order;
    }

    // A slot's id for overriding and interface-slot searches: the method's,
    // or for a miranda the interface method's (a kind-6 miranda's own id is
    // its "+name" id, which no lookup by name finds).
    uint32_t slotMemberId(const Slot& s) {
        if (s.method >= 0) return s.owner->methods[s.method].memberId();
        const Miranda& m = s.owner->mirandas[s.miranda];
        return m.iface->methods[m.ifaceMethod].memberId();
    }
    uint16_t slotAccess(const Slot& s) {
        if (s.method >= 0) return s.owner->methods[s.method].rtAccess;
        const Miranda& m = s.owner->mirandas[s.miranda];
        return m.iface->methods[m.ifaceMethod].rtAccess;
    }
    std::vector<QORMtSlot> mtSlots(Klass* k) {
        std::vector<QORMtSlot> t;
        for (const Slot& s : k->vtable)
            t.push_back(QORMtSlot{slotMemberId(s), slotAccess(s), (uint32_t)(s.owner->serial << 16)});
        return t;
    }

    void link(Klass* k) {
        // 3.140 step 4/7: static initialisation needed.
        for (const Field& f : k->fields)
            if (f.isStatic) k->needsInit = true;
        for (const Method& m : k->methods)
            if (m.name == "<clinit>" && m.desc == "()V") k->needsInit = true;
        if (k->super && k->super->needsInit) k->needsInit = true;
        for (Klass* i : k->interfaces)
            if (i->needsInit) k->needsInit = true;
        // Field layout.
        uint32_t superSlots = k->super ? k->super->fieldSlots : 0;
        std::vector<QORLayoutField> lf;
        uint16_t refStatics = 0;
        for (const Field& f : k->fields) {
            lf.push_back(QORLayoutField{f.typeId, (uint8_t)f.isStatic, 0});
            if (f.isStatic && f.typeId >= 11) refStatics++;
        }
        k->staticRefCount = refStatics;
        uint32_t t = QORlayoutCountSlots(superSlots, lf.data(), (uint32_t)lf.size());
        k->gcMap.assign(QORlayoutMapWords(t) + 1, 0);
        if (k->super)
            for (size_t i = 0; i < k->super->gcMap.size() && i < k->gcMap.size(); i++) k->gcMap[i] = k->super->gcMap[i];
        int32_t r = QORlayoutFields(superSlots, lf.data(), (uint32_t)lf.size(), refStatics, k->gcMap.data());
        if (r < 0) {
            error(img, "Class %s exceeds the 64K byte object size limit", k->name.c_str());
            return;
        }
        k->fieldSlots = (uint32_t)r;
        for (size_t i = 0; i < lf.size(); i++) {
            if (k->fields[i].isStatic) k->fields[i].localStatic = lf[i].offset;
            else k->fields[i].offset = lf[i].offset;
        }
        // Method table.
        if (k->super && k->super->loaded && (k->super->cf.access & 0x0010))
            error(img, "Class %s is subclass of final class %s", k->name.c_str(), k->super->name.c_str());
        k->finalizable = k->super ? k->super->finalizable : false;
        if (!k->isInterface && k->super) k->vtable = k->super->vtable;
        uint32_t inherited = (uint32_t)k->vtable.size();
        for (size_t mi = 0; mi < k->methods.size(); mi++) {
            Method& m = k->methods[mi];
            if (!(m.fileAccess & 0x0100)) m.invoker = QORmtInvokerFor(m.fileAccess, 0);
            if (m.name == "finalize") k->finalizable = !(m.cf->hasCode && QORmtIsTrivialFinalizer(m.cf->code, m.cf->codeLength));
            if (k->isInterface || m.isStatic() || (m.rtAccess & 3) == 3 || m.name == "<init>") continue;
            std::vector<QORMtSlot> t = mtSlots(k);
            QORMtSlot me{m.memberId(), m.rtAccess, (uint32_t)((k->serial << 16) | (mi & 0xFFFF))};
            uint32_t finalSlot = 0;
            int32_t idx = QORmtOverride(t.data(), inherited, &me, samePackage, &img, &finalSlot);
            if (idx == QOR_MT_FINAL) {
                const Slot& s = k->vtable[finalSlot];
                error(img, "Class %s overrides final method %s.%s", k->name.c_str(), s.owner->name.c_str(),
                      s.method >= 0 ? s.owner->methods[s.method].name.c_str() : "?");
                continue;
            }
            for (uint32_t i = 0; i < inherited; i++)
                if (t[i].owner == me.owner && t[i].memberID == me.memberID) k->vtable[i] = Slot{k, (int)mi, -1};
            if (idx == QOR_MT_APPEND) {
                m.mti = (uint16_t)k->vtable.size();
                k->vtable.push_back(Slot{k, (int)mi, -1});
            } else {
                m.mti = (uint16_t)idx;
            }
        }
        if (k->vtable.size() >= 65536) error(img, "Class %s exceeds 64K method table size limit", k->name.c_str());
        // Abstract interface methods keep their index in the interface.
        if (k->isInterface)
            for (size_t mi = 0; mi < k->methods.size(); mi++)
                if (k->methods[mi].fileAccess & 0x0400) k->methods[mi].ifaceIndex = (int)mi;
        interfaceTables(k);
        if (k->finalizable) k->accessFlags |= 0x0004;
        k->linked = true;
    }

    void interfaceTables(Klass* k) {
        if (!k->isInterface && k->interfaces.empty()) {
            if (k->super) {
                k->itable = k->super->itable;
                k->itableDirect = k->super->itableDirect;
            }
            k->borrowsITable = true;
            return;
        }
        std::vector<uint32_t> direct, tables, lengths, supers;
        for (Klass* i : k->interfaces) {
            direct.push_back((uint32_t)i->serial);
            lengths.push_back((uint32_t)i->itable.size());
            for (const ITableEntry& e : i->itable) tables.push_back((uint32_t)e.iface->serial);
        }
        if (!k->isInterface && k->super)
            for (const ITableEntry& e : k->super->itable) supers.push_back((uint32_t)e.iface->serial);
        std::vector<uint32_t> out(direct.size() + tables.size() + supers.size() + 1);
        uint32_t owned = 0;
        int32_t n = QORmtFlattenInterfaces(direct.data(), (uint32_t)direct.size(),
                                           k->isInterface ? (uint32_t)k->serial : 0, tables.data(), lengths.data(),
                                           supers.data(), (uint32_t)supers.size(), out.data(), (uint32_t)out.size(),
                                           &owned);
        if (n < 0) {
            error(img, "internal: interface table of %s overflows", k->name.c_str());
            return;
        }
        k->itableDirect = (uint16_t)direct.size();
        k->itable.clear();
        for (int32_t i = 0; i < n; i++) {
            Klass* in = img.classes[out[i]];
            ITableEntry e{in, nullptr, -1};
            if (!k->isInterface && (uint32_t)i >= owned) {
                for (const ITableEntry& s : k->super->itable)
                    if (s.iface == in) e = s;
            }
            k->itable.push_back(e);
        }
        if (k->isInterface) return;
        // Index arrays for the owned entries, then mirandas.
        struct Missing { int entry; int slot; bool nonPublic; };
        std::vector<Missing> missingImpl;
        std::vector<QORMtSlot> t = mtSlots(k);
        for (uint32_t i = 0; i < owned; i++) {
            Klass* in = k->itable[i].iface;
            std::vector<uint16_t> arr(in->methods.size(), 0);
            for (size_t j = 0; j < in->methods.size(); j++) {
                const Method& im = in->methods[j];
                if (im.isStatic()) continue;
                bool declares = false;
                for (const Method& m : k->methods)
                    if (!m.isStatic() && m.memberId() == im.memberId()) declares = true;
                bool found;
                uint16_t v = QORmtInterfaceSlot(t.data(), (uint32_t)t.size(), im.memberId(), declares, &found);
                arr[j] = v;
                if (!found) missingImpl.push_back(Missing{(int)i, (int)j, v == QOR_MT_NON_PUBLIC});
            }
            k->itable[i].indexOwner = k;
            k->itable[i].indexArray = (int)k->ownIndexArrays.size();
            k->ownIndexArrays.push_back(arr);
        }
        if (missingImpl.empty()) return;
        if (missingImpl.size() > 256) {
            error(img, "Class %s requires more than 256 miranda methods.", k->name.c_str());
            return;
        }
        size_t nm = missingImpl.size();
        k->mirandas.resize(nm);
        for (size_t x = 0; x < nm; x++) {
            const Missing& ms = missingImpl[x];
            Klass* in = k->itable[ms.entry].iface;
            const Method& im = in->methods[ms.slot];
            size_t runPos = nm - 1 - x;  // numbered downward within the run
            Miranda& mr = k->mirandas[runPos];
            mr.iface = in;
            mr.ifaceMethod = ms.slot;
            mr.invoker = ms.nonPublic ? 6 : 7;
            mr.memberId = ms.nonPublic ? (((uint32_t)nameId("+" + im.name) << 16) | im.sigId) : im.memberId();
            mr.mti = (uint16_t)k->vtable.size();
            k->vtable.push_back(Slot{k, -1, (int)runPos});
            k->ownIndexArrays[k->itable[ms.entry].indexArray][ms.slot] = mr.mti;
        }
        if (k->vtable.size() > 65535) error(img, "Class %s exceeds 64K method table size limit", k->name.c_str());
    }

    void linkAll() {
        for (Klass* k : superFirst()) link(k);
        Klass* object = find("java/lang/Object");
        for (Klass* k : img.classes) {
            if (!k->isArray) continue;
            k->vtable = object->vtable;
            k->accessFlags = (uint16_t)(0x0410 | ((k->innermost->loaded ? k->innermost->cf.access : 1) & 1));
        }
        for (Klass* k : img.classes) {
            if (k->isPrimitive) k->accessFlags = 0x0411 | 0x0002;
            if (!k->loaded) continue;
            k->accessFlags |= (uint16_t)(k->cf.access & 0x7631);
            if (k->isInterface) k->accessFlags |= 0x0400;
            for (Klass* s = k; s; s = s->super)
                if (s->name == "java/lang/ref/Reference") k->accessFlags |= 0x0008;
        }
    }

    // ---- Resolution, quickening, pool ------------------------------------------------
    bool isSubclass(Klass* c, Klass* d) {
        for (Klass* s = c; s; s = s->super)
            if (s == d) return true;
        return false;
    }
    bool classAccessible(Klass* from, Klass* k) {
        if (k->isArray) return classAccessible(from, k->innermost);
        if (k->isPrimitive || !k->loaded) return true;
        return (k->cf.access & 1) || packageOf(k->name) == packageOf(from->name);
    }
    bool memberAccessible(Klass* from, Klass* decl, unsigned vis) {
        switch (vis) {
        case 1: return true;
        case 3: return from == decl;
        case 0: return packageOf(from->name) == packageOf(decl->name);
        default: return packageOf(from->name) == packageOf(decl->name) || isSubclass(from, decl);
        }
    }

    int findFieldIn(Klass* k, uint32_t id) {
        for (int i = (int)k->fields.size() - 1; i >= 0; i--)
            if (k->fields[i].memberId() == id) return i;
        return -1;
    }
    bool findFieldInSuperInterfaces(Klass* k, uint32_t id, Klass** declOut, int* idx) {
        for (Klass* i : k->interfaces) {
            int f = findFieldIn(i, id);
            if (f >= 0) {
                *declOut = i;
                *idx = f;
                return true;
            }
            if (findFieldInSuperInterfaces(i, id, declOut, idx)) return true;
        }
        return false;
    }

    struct Resolved {
        PoolEntry entry;
        bool ok = false;
    };

    Resolved resolveClass(Klass* c, const std::string& name) {
        Resolved r;
        Klass* k = name[0] == '[' ? arrayClass(name) : find(name);
        if (!k) {
            error(img, "%s: class %s not in the image", c->name.c_str(), name.c_str());
            return r;
        }
        if (!classAccessible(c, k)) {
            error(img, "try to access class %s from class %s", k->name.c_str(), c->name.c_str());
            return r;
        }
        r.entry.kind = PoolEntry::CLASS;
        r.entry.klass = k;
        r.ok = true;
        return r;
    }

    Resolved resolveMember(Klass* c, const QORClassFile* cf, uint16_t index) {
        Resolved r;
        const QORcfConst& ref = cf->cp[index];
        std::string cname = QORcfClassName(cf, ref.a);
        const QORcfConst& nt = cf->cp[ref.b];
        std::string name = cf->cp[nt.a].utf, desc = cf->cp[nt.b].utf;
        Resolved kr = resolveClass(c, cname);
        if (!kr.ok) return r;
        Klass* k = kr.entry.klass;
        if (ref.tag == QOR_CF_FIELDREF) {
            uint16_t tid = fieldTypeId(desc);
            uint32_t id = ((uint32_t)nameId(name) << 16) | tid;
            for (Klass* s = k; s; s = s->super) {
                int f = findFieldIn(s, id);
                Klass* decl = s;
                if (f < 0 && !findFieldInSuperInterfaces(s, id, &decl, &f)) continue;
                if (!memberAccessible(c, s, decl->fields[f].rtAccess & 3)) {
                    error(img, "try to access field %s.%s from class %s", s->name.c_str(), name.c_str(), c->name.c_str());
                    return r;
                }
                r.entry.kind = PoolEntry::FIELD;
                r.entry.klass = decl;
                r.entry.member = f;
                r.ok = true;
                return r;
            }
            error(img, "%s: field %s %s not found (used by %s)", k->name.c_str(), name.c_str(), desc.c_str(), c->name.c_str());
            return r;
        }
        uint32_t id = ((uint32_t)nameId(name) << 16) | sigId(desc);
        if (ref.tag == QOR_CF_METHODREF) {
            if (k->isInterface) {
                error(img, "%s: IncompatibleClassChangeError: %s is an interface (methodref)", c->name.c_str(), k->name.c_str());
                return r;
            }
            Klass* lookIn = k->isArray ? find("java/lang/Object") : k;
            for (Klass* s = lookIn; s; s = s->super) {
                for (int i = (int)s->methods.size() - 1; i >= 0; i--) {
                    const Method& m = s->methods[i];
                    if (m.memberId() != id) continue;
                    if (m.name == "<init>" && s != k) goto notFound;
                    unsigned vis = m.rtAccess & 3;
                    if (k->isArray && m.name == "clone" && s->name == "java/lang/Object") vis = 1;
                    if (!memberAccessible(c, s, vis)) {
                        error(img, "try to access method %s.%s%s from class %s", s->name.c_str(), name.c_str(),
                              desc.c_str(), c->name.c_str());
                        return r;
                    }
                    r.entry.kind = PoolEntry::METHOD;
                    r.entry.klass = s;
                    r.entry.member = i;
                    r.ok = true;
                    return r;
                }
            }
            {
                // Miranda methods, above java/lang/Object's entries.
                size_t objectCount = find("java/lang/Object")->vtable.size();
                for (size_t i = k->vtable.size(); i-- > objectCount;) {
                    const Slot& s = k->vtable[i];
                    if (s.miranda >= 0 && s.owner->mirandas[s.miranda].memberId == id) {
                        r.entry.kind = PoolEntry::MIRANDA;
                        r.entry.klass = s.owner;
                        r.entry.member = s.miranda;
                        r.ok = true;
                        return r;
                    }
                }
            }
        notFound:
            error(img, "%s: method %s%s not found (used by %s)", k->name.c_str(), name.c_str(), desc.c_str(), c->name.c_str());
            return r;
        }
        // Interface method.
        if (!k->isInterface) {
            error(img, "%s: IncompatibleClassChangeError: %s is not an interface", c->name.c_str(), k->name.c_str());
            return r;
        }
        std::vector<Klass*> search;
        for (const ITableEntry& e : k->itable) search.push_back(e.iface);
        search.push_back(find("java/lang/Object"));
        for (Klass* s : search) {
            for (int i = (int)s->methods.size() - 1; i >= 0; i--) {
                if (s->methods[i].memberId() != id) continue;
                r.entry.kind = PoolEntry::METHOD;
                r.entry.klass = s;
                r.entry.member = i;
                r.ok = true;
                return r;
            }
        }
        error(img, "%s: method %s%s not found (used by %s)", k->name.c_str(), name.c_str(), desc.c_str(), c->name.c_str());
        return r;
    }

    std::string keyOf(const PoolEntry& e) {
        char b[64];
        switch (e.kind) {
        case PoolEntry::INT: snprintf(b, sizeof b, "I%08x", e.value); return b;
        case PoolEntry::LONG_LO: snprintf(b, sizeof b, "J%016llx", (unsigned long long)e.wide); return b;
        case PoolEntry::CLASS: return "C" + e.klass->name;
        case PoolEntry::CLASS_OBJECT: return "O" + e.klass->name;
        case PoolEntry::FIELD: return "F" + e.klass->name + "#" + std::to_string(e.member);
        case PoolEntry::METHOD: return "M" + e.klass->name + "#" + std::to_string(e.member);
        case PoolEntry::MIRANDA: return "R" + e.klass->name + "#" + std::to_string(e.member);
        case PoolEntry::STRING: return "S" + std::to_string(e.string);
        default: return "?";
        }
    }

    int stringOf(const char* utf) {
        size_t len = (size_t)QORutfLength(utf);
        std::u16string s(len, u'\0');
        QORutfCopyToUnicode(utf, (uint16_t*)s.data(), len);
        auto it = img.stringIndex.find(s);
        if (it != img.stringIndex.end()) return it->second;
        int i = (int)img.strings.size();
        img.strings.push_back(s);
        img.stringIndex[s] = i;
        return i;
    }

    // A constant (ldc or ConstantValue) of a class file as a pool entry.
    bool constantEntry(const QORClassFile* cf, uint16_t i, PoolEntry* e, Klass* c) {
        const QORcfConst& k = cf->cp[i];
        switch (k.tag) {
        case QOR_CF_INTEGER: case QOR_CF_FLOAT: e->kind = PoolEntry::INT; e->value = k.lo; return true;
        case QOR_CF_LONG: case QOR_CF_DOUBLE:
            e->kind = PoolEntry::LONG_LO;
            e->wide = ((uint64_t)k.hi << 32) | k.lo;
            return true;
        case QOR_CF_STRING: e->kind = PoolEntry::STRING; e->string = stringOf(cf->cp[k.a].utf); return true;
        case QOR_CF_CLASS: {
            Resolved r = resolveClass(c, QORcfClassName(cf, i));
            if (!r.ok) return false;
            e->kind = PoolEntry::CLASS_OBJECT;
            e->klass = r.entry.klass;
            return true;
        }
        default: return false;
        }
    }

    // Per-instruction results of the resolution pass.
    struct Site {
        uint32_t pc;
        QORQuickForm form;
        std::string key;   // pool entry the instruction keeps, or empty
        bool ldc1 = false; // a one-byte ldc operand
    };
    std::map<std::string, PoolEntry> pending;
    std::set<std::string> ldc1Keys;

    std::string use(const PoolEntry& e) {
        std::string k = keyOf(e);
        pending.emplace(k, e);
        return k;
    }

    std::vector<Site> quicken(Klass* c, Method& m) {
        std::vector<Site> sites;
        const QORcfMethod* cm = m.cf;
        const QORClassFile* cf = &c->cf;
        const uint8_t* code = cm->code;
        uint32_t len = cm->codeLength;
        auto fail = [&](const char* what) {
            error(img, "%s.%s%s: %s", c->name.c_str(), m.name.c_str(), m.desc.c_str(), what);
        };
        for (uint32_t pc = 0; pc < len;) {
            uint32_t il = QORopInstructionLength(code, len, pc);
            if (il == 0) {
                fail("malformed code");
                return sites;
            }
            uint8_t op = code[pc];
            if (QORopFlags[op] & QOR_OPF_QUICK) {
                fail("quick opcode in a class file");
                return sites;
            }
            if (op == QOR_OPC_jsr || op == QOR_OPC_jsr_w) m.codeFlags |= 0x1;
            if (op == QOR_OPC_tableswitch || op == QOR_OPC_lookupswitch) m.codeFlags |= 0x2;
            if (!(QORopFlags[op] & QOR_OPF_CP)) {
                pc += il;
                continue;
            }
            uint16_t idx = (QORopFlags[op] & QOR_OPF_CP1) ? code[pc + 1] : QORopU2(code + pc + 1);
            if (idx == 0 || idx >= cf->cpCount) {
                fail("bad constant-pool index");
                return sites;
            }
            Site s;
            s.pc = pc;
            PoolEntry e;
            switch (op) {
            case QOR_OPC_ldc: case QOR_OPC_ldc_w: case QOR_OPC_ldc2_w: {
                if (!constantEntry(cf, idx, &e, c)) {
                    fail("ldc of an unsupported constant");
                    break;
                }
                bool two = e.kind == PoolEntry::LONG_LO;
                if (two != (op == QOR_OPC_ldc2_w)) {
                    fail("ldc kind does not match its constant");
                    break;
                }
                s.form = two ? QORquickRuleSimple(op)
                             : QORquickRuleLdc(op == QOR_OPC_ldc_w, e.kind == PoolEntry::STRING || e.kind == PoolEntry::CLASS_OBJECT);
                s.key = use(e);
                s.ldc1 = op == QOR_OPC_ldc;
                break;
            }
            case QOR_OPC_getfield: case QOR_OPC_putfield: case QOR_OPC_getstatic: case QOR_OPC_putstatic: {
                if (cf->cp[idx].tag != QOR_CF_FIELDREF) { fail("field instruction without a field reference"); break; }
                Resolved r = resolveMember(c, cf, idx);
                if (!r.ok) break;
                const Field& f = r.entry.klass->fields[r.entry.member];
                bool wantStatic = op == QOR_OPC_getstatic || op == QOR_OPC_putstatic;
                bool put = op == QOR_OPC_putfield || op == QOR_OPC_putstatic;
                if (f.isStatic != wantStatic) {
                    error(img, "%s.%s%s: IncompatibleClassChangeError: field %s.%s is %sstatic", c->name.c_str(),
                          m.name.c_str(), m.desc.c_str(), r.entry.klass->name.c_str(), f.name.c_str(), f.isStatic ? "" : "not ");
                    break;
                }
                if (put && (f.fileAccess & 0x0010) && r.entry.klass != c) {
                    error(img, "%s.%s%s: IllegalAccessError: write of final field %s.%s", c->name.c_str(),
                          m.name.c_str(), m.desc.c_str(), r.entry.klass->name.c_str(), f.name.c_str());
                    break;
                }
                uint8_t kind = QORquickRuleKindOf(f.typeId);
                if (wantStatic) {
                    s.form = QORquickRuleStaticField(put, !r.entry.klass->needsInit, kind);
                    s.key = use(r.entry);
                } else {
                    s.form = QORquickRuleInstanceField(put, f.offset, f.fileAccess & 0x0040, kind);
                    if (!s.form.rewritesOperands) s.key = use(r.entry);
                }
                break;
            }
            case QOR_OPC_invokevirtual: case QOR_OPC_invokespecial: case QOR_OPC_invokestatic:
            case QOR_OPC_invokeinterface: {
                uint8_t want = op == QOR_OPC_invokeinterface ? QOR_CF_IMETHODREF : QOR_CF_METHODREF;
                if (cf->cp[idx].tag != want) { fail("invoke of the wrong reference kind"); break; }
                Resolved r = resolveMember(c, cf, idx);
                if (!r.ok) break;
                Klass* decl = r.entry.klass;
                uint16_t access;
                bool isStatic;
                std::string mname;
                if (r.entry.kind == PoolEntry::MIRANDA) {
                    const Miranda& md = decl->mirandas[r.entry.member];
                    const Method& im = md.iface->methods[md.ifaceMethod];
                    access = im.rtAccess;
                    isStatic = false;
                    mname = im.name;
                } else {
                    const Method& tm = decl->methods[r.entry.member];
                    access = tm.rtAccess;
                    isStatic = tm.isStatic();
                    mname = tm.name;
                }
                if (isStatic != (op == QOR_OPC_invokestatic)) {
                    error(img, "%s.%s%s: IncompatibleClassChangeError: method %s.%s is %sstatic", c->name.c_str(),
                          m.name.c_str(), m.desc.c_str(), decl->name.c_str(), mname.c_str(), isStatic ? "" : "not ");
                    break;
                }
                if (op == QOR_OPC_invokevirtual) {
                    s.form = QORquickRuleInvokeVirtual(access, decl->loaded && (decl->cf.access & 0x0010));
                    s.key = use(r.entry);
                } else if (op == QOR_OPC_invokestatic) {
                    s.form = QORquickRuleInvokeStatic(!decl->needsInit);
                    s.key = use(r.entry);
                } else if (op == QOR_OPC_invokeinterface) {
                    s.form = QORquickRuleSimple(op);
                    s.key = use(r.entry);
                } else {
                    int32_t superTarget = -1;
                    bool superSem = (cf->access & 0x0020) && (access & 3) != 3 && mname != "<init>" && decl != c &&
                                    isSubclass(c, decl);
                    if (superSem && r.entry.kind == PoolEntry::METHOD) {
                        uint32_t id = decl->methods[r.entry.member].memberId();
                        for (Klass* sc = c->super; sc; sc = sc->super) {
                            int found = -1;
                            for (size_t i = 0; i < sc->methods.size(); i++) {
                                const Method& cand = sc->methods[i];
                                if (cand.memberId() == id && !cand.isStatic() && (cand.rtAccess & 3) != 3) found = (int)i;
                            }
                            if (found >= 0) {
                                if (sc != decl || found != r.entry.member) superTarget = sc->methods[found].mti;
                                break;
                            }
                        }
                    }
                    bool objectInit = mname == "<init>" && decl->name == "java/lang/Object";
                    s.form = QORquickRuleInvokeSpecial(superTarget, objectInit);
                    if (!s.form.rewritesOperands) s.key = use(r.entry);
                }
                break;
            }
            case QOR_OPC_new: case QOR_OPC_anewarray: case QOR_OPC_checkcast: case QOR_OPC_instanceof:
            case QOR_OPC_multianewarray: {
                if (cf->cp[idx].tag != QOR_CF_CLASS) { fail("class instruction without a class entry"); break; }
                std::string cname = QORcfClassName(cf, idx);
                Resolved r = resolveClass(c, cname);
                if (!r.ok) break;
                if (op == QOR_OPC_new) {
                    Klass* k = r.entry.klass;
                    if (k->isArray || k->isPrimitive || (k->cf.access & 0x0600)) {
                        error(img, "%s.%s%s: InstantiationError: %s", c->name.c_str(), m.name.c_str(), m.desc.c_str(),
                              k->name.c_str());
                        break;
                    }
                    s.form = QORquickRuleNew(!k->needsInit);
                } else {
                    s.form = QORquickRuleSimple(op);
                }
                s.key = use(r.entry);
                break;
            }
            default: fail("unexpected constant-pool instruction"); break;
            }
            if (s.form.opcode) sites.push_back(s);
            if (s.ldc1) ldc1Keys.insert(s.key);
            pc += il;
        }
        return sites;
    }

    std::string classKey(Klass* c, uint16_t idx) {
        Resolved r = resolveClass(c, QORcfClassName(&c->cf, idx));
        return r.ok ? use(r.entry) : std::string();
    }

    void resolveAndQuicken() {
        std::map<Klass*, std::vector<std::vector<Site>>> allSites;
        std::map<Klass*, std::vector<std::vector<std::string>>> handlerKeys;
        std::map<Klass*, std::vector<std::vector<std::string>>> exceptionKeys;
        std::map<Klass*, std::vector<std::pair<std::string, std::string>>> innerKeys;
        for (Klass* c : img.classes) {
            if (!c->loaded) continue;
            auto& cs = allSites[c];
            for (Method& m : c->methods) {
                std::vector<std::string> hk, ek;
                if (m.cf->hasCode) {
                    cs.push_back(quicken(c, m));
                    for (uint32_t h = 0; h < m.cf->handlerCount; h++)
                        hk.push_back(m.cf->handlers[h].catchType ? classKey(c, m.cf->handlers[h].catchType) : "");
                } else {
                    cs.push_back({});
                }
                for (uint32_t e = 0; e < m.cf->exceptionCount; e++) ek.push_back(classKey(c, m.cf->exceptions[e]));
                handlerKeys[c].push_back(hk);
                exceptionKeys[c].push_back(ek);
            }
            for (uint32_t i = 0; i < c->cf.innerCount; i++) {
                const QORcfInner& in = c->cf.inners[i];
                innerKeys[c].push_back({in.inner ? classKey(c, in.inner) : "", in.outer ? classKey(c, in.outer) : ""});
            }
            // String constants of static fields.
            for (Field& f : c->fields)
                if (f.isStatic && f.constantValue && c->cf.cp[f.constantValue].tag == QOR_CF_STRING)
                    stringOf(c->cf.cp[c->cf.cp[f.constantValue].a].utf);
        }
        if (!img.errors.empty()) return;
        // The empty string is always the first image string.
        stringOf("");
        // Strings: by length, then content; the pool's string entries refer
        // to the final order.
        std::vector<int> order(img.strings.size());
        for (size_t i = 0; i < order.size(); i++) order[i] = (int)i;
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const std::u16string &x = img.strings[a], &y = img.strings[b];
            return x.size() != y.size() ? x.size() < y.size() : x < y;
        });
        std::vector<int> newIndex(order.size());
        std::vector<std::u16string> sorted;
        for (size_t i = 0; i < order.size(); i++) {
            newIndex[order[i]] = (int)i;
            sorted.push_back(img.strings[order[i]]);
        }
        img.strings = sorted;
        img.stringIndex.clear();
        for (size_t i = 0; i < img.strings.size(); i++) img.stringIndex[img.strings[i]] = (int)i;
        // Pool indexes: the constants of one-byte ldc first.
        img.pool.assign(1, PoolEntry{});
        auto place = [&](const std::string& key) {
            if (img.poolKeys.count(key)) return;
            PoolEntry e = pending[key];
            if (e.kind == PoolEntry::STRING) e.string = newIndex[e.string];
            img.poolKeys[key] = (uint32_t)img.pool.size();
            img.pool.push_back(e);
            if (e.kind == PoolEntry::LONG_LO) {
                PoolEntry hi = e;
                hi.kind = PoolEntry::LONG_HI;
                img.pool.push_back(hi);
            }
        };
        for (const std::string& k : ldc1Keys) place(k);
        for (auto& p : pending) place(p.first);
        if (img.pool.size() >= 65536) {
            error(img, "image limit exceeded: the shared constant pool has %zu entries (at most 65535)", img.pool.size());
            return;
        }
        // Rewrite the code.
        for (Klass* c : img.classes) {
            if (!c->loaded) continue;
            auto& cs = allSites[c];
            for (size_t mi = 0; mi < c->methods.size(); mi++) {
                Method& m = c->methods[mi];
                for (const std::string& k : exceptionKeys[c][mi]) (void)k;
                if (!m.cf->hasCode) continue;
                uint32_t len = m.cf->codeLength;
                std::vector<uint8_t> code(m.cf->code, m.cf->code + len);
                std::vector<uint8_t> widen(len, 0);
                bool anyWiden = false;
                for (const Site& s : cs[mi]) {
                    if (s.ldc1 && img.poolKeys[s.key] > 255) {
                        widen[s.pc] = 1;
                        anyWiden = true;
                    }
                }
                std::vector<uint32_t> pcMap(len + 1);
                std::vector<uint8_t> out;
                if (anyWiden) {
                    int res;
                    uint32_t nlen = QORrewritePlanWiden(code.data(), len, widen.data(), pcMap.data(), &res);
                    if (res == QOR_REWRITE_OK) {
                        out.assign(nlen, 0);
                        res = QORrewriteApplyWiden(code.data(), len, widen.data(), pcMap.data(), out.data(), nlen);
                    }
                    if (res != QOR_REWRITE_OK) {
                        error(img, "%s.%s%s: %s", c->name.c_str(), m.name.c_str(), m.desc.c_str(), QORrewriteResultText(res));
                        continue;
                    }
                } else {
                    out = code;
                    for (uint32_t i = 0; i <= len; i++) pcMap[i] = i;
                }
                for (const Site& s : cs[mi]) {
                    uint32_t npc = pcMap[s.pc];
                    bool widened = widen[s.pc];
                    QORQuickForm f = s.form;
                    if (widened) f = QORquickRuleLdc(true, f.opcode == QOR_OPC_aldc_quick);
                    out[npc] = f.opcode;
                    if (f.rewritesOperands) {
                        out[npc + 1] = f.op1;
                        out[npc + 2] = f.op2;
                    } else if (!s.key.empty()) {
                        uint32_t pi = img.poolKeys[s.key];
                        if ((QORopFlags[f.opcode] & QOR_OPF_CP1)) out[npc + 1] = (uint8_t)pi;
                        else QORopPutU2(out.data() + npc + 1, pi);
                    }
                    if (f.opcode == QOR_OPC_invokeinterface_quick) {
                        out[npc + 3] = 0;  // guess byte
                        out[npc + 4] = 0;
                    }
                }
                m.code = out;
                for (uint32_t h = 0; h < m.cf->handlerCount; h++) {
                    const QORcfHandler& ch = m.cf->handlers[h];
                    Handler nh;
                    nh.startPc = (uint16_t)pcMap[ch.startPc];
                    nh.endPc = (uint16_t)pcMap[ch.endPc];
                    nh.handlerPc = (uint16_t)pcMap[ch.handlerPc];
                    const std::string& k = handlerKeys[c][mi][h];
                    nh.catchIndex = k.empty() ? 0 : (uint16_t)img.poolKeys[k];
                    m.handlers.push_back(nh);
                }
                if (c->cf.access & 0x0800 || m.fileAccess & 0x0800) m.codeFlags |= 0x8;
            }
            // Checked exceptions: word 0 is the empty list.
            c->checkedExceptions.assign(1, 0);
            for (size_t mi = 0; mi < c->methods.size(); mi++) {
                auto& ek = exceptionKeys[c][mi];
                if (ek.empty()) continue;
                c->methods[mi].ceIndex = (uint16_t)c->checkedExceptions.size();
                c->checkedExceptions.push_back((uint16_t)ek.size());
                for (const std::string& k : ek) c->checkedExceptions.push_back((uint16_t)img.poolKeys[k]);
            }
            if (c->checkedExceptions.size() == 1) c->checkedExceptions.clear();
            for (uint32_t i = 0; i < c->cf.innerCount; i++) {
                QORcfInner in = c->cf.inners[i];
                auto& ik = innerKeys[c][i];
                in.inner = ik.first.empty() ? 0 : (uint16_t)img.poolKeys[ik.first];
                in.outer = ik.second.empty() ? 0 : (uint16_t)img.poolKeys[ik.second];
                uint16_t acc = in.access & 0x763F;
                if (acc & 0x0200) acc |= 0x0400;
                in.access = acc;
                c->inners.push_back(in);
            }
        }
    }

    // ---- Statics ----------------------------------------------------------------
    void statics() {
        // [n][n reference slots][primitive slots][own init words][shared init word]
        uint32_t refs = 0, prims = 0;
        for (Klass* k : img.idOrder) {
            if (!k->loaded) continue;
            for (const Field& f : k->fields) {
                if (!f.isStatic) continue;
                if (f.typeId >= 11) refs++;
                else prims += QORlayoutTypeSlots(f.typeId);
            }
        }
        img.staticRefSlots = refs;
        uint32_t nextRef = 1, nextPrim = 1 + refs;
        uint32_t initBase = 1 + refs + prims;
        uint32_t nextInit = initBase;
        for (Klass* k : img.idOrder)
            if (k->needsInit) nextInit++;
        img.sharedInitSlot = nextInit;
        img.staticSlots = nextInit + 1;
        if (img.staticSlots > 65535) {
            error(img, "image limit exceeded: %u static slots (at most 65535)", img.staticSlots);
            return;
        }
        img.staticInit.assign(img.staticSlots, 0);
        img.staticString.assign(img.staticSlots, -1);
        img.staticIsLong.assign(img.staticSlots, 0);
        img.staticInit[0] = refs;
        img.staticInit[img.sharedInitSlot] = 2;
        nextInit = initBase;
        for (Klass* k : img.idOrder) {
            if (k->needsInit) k->initWordSlot = (int)nextInit++;
            if (!k->loaded) continue;
            for (Field& f : k->fields) {
                if (!f.isStatic) continue;
                uint32_t slot;
                if (f.typeId >= 11) slot = nextRef++;
                else {
                    slot = nextPrim;
                    nextPrim += QORlayoutTypeSlots(f.typeId);
                }
                f.offset = (uint16_t)slot;
                if (!f.constantValue) continue;
                const QORcfConst& cv = k->cf.cp[f.constantValue];
                switch (cv.tag) {
                case QOR_CF_INTEGER: case QOR_CF_FLOAT: img.staticInit[slot] = cv.lo; break;
                case QOR_CF_LONG: case QOR_CF_DOUBLE:
                    img.staticInit[slot] = ((uint64_t)cv.hi << 32) | cv.lo;
                    img.staticIsLong[slot] = 1;
                    break;
                case QOR_CF_STRING: {
                    size_t len = (size_t)QORutfLength(k->cf.cp[cv.a].utf);
                    std::u16string s(len, u'\0');
                    QORutfCopyToUnicode(k->cf.cp[cv.a].utf, (uint16_t*)s.data(), len);
                    img.staticString[slot] = img.stringIndex[s];
                    break;
                }
                default: break;
                }
            }
        }
    }

    bool run() {
        // Every pass runs as far as it can, so one build reports as many
        // problems as possible; only a missing core class or a circular
        // hierarchy stops the passes early, and nothing is placed in the pool
        // once any problem is known.
        classSet();
        for (const char* n : {"java/lang/Object", "java/lang/Class", "java/lang/String"})
            if (!find(n)) return false;
        if (!hierarchy()) return false;
        typeIds();
        members();
        contract();
        natives();
        linkAll();
        fieldRows();
        resolveAndQuicken();
        if (!img.errors.empty()) return false;
        statics();
        return img.errors.empty();
    }
};

}  // namespace

bool analyse(Image& img, bool fullContract) {
    Analyser a(img, fullContract);
    return a.run();
}

}  // namespace ib
