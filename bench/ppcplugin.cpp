/*
 * Checks that a file is a stripped big-endian 32-bit PowerPC shared object and gives its size in
 * bytes. The ELF header is read and checked first. Then each section header is read at its offset
 * and checked for a symbol table. Only when every check passes is the size taken from the end of
 * the stream. Multi-byte fields are big-endian and are converted with be16toh and be32toh before
 * use.
 */
#include "ppcplugin.h"

#include <elf.h>
#include <endian.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

// Reads a record of the file at offset; false when the file ends before it does.
template <typename Record> bool readAt(std::ifstream& file, std::streamoff offset, Record& record) {
    file.seekg(offset);
    return static_cast<bool>(file.read(reinterpret_cast<char*>(&record), sizeof record));
}

// What the ELF header says the file is not, or nothing when it is a big-endian 32-bit
// PowerPC shared object.
const char* notAPpcSharedObject(const Elf32_Ehdr& header) {
    // Only the first SELFMAG bytes of e_ident are compared, the magic number itself.
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return "not an ELF file";
    if (header.e_ident[EI_CLASS] != ELFCLASS32)
        return "not a 32-bit ELF file";
    if (header.e_ident[EI_DATA] != ELFDATA2MSB)
        return "not a big-endian ELF file";
    // be16toh is right for e_machine only because the checks above have already confirmed a
    // big-endian file.
    if (be16toh(header.e_machine) != EM_PPC)
        return "not for PowerPC";
    if (be16toh(header.e_type) != ET_DYN)
        return "not a shared object";
    return nullptr;
}

} // namespace

std::optional<long long> strippedPpcPluginSize(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    Elf32_Ehdr header{};
    if (!readAt(file, 0, header)) {
        error = path + ": not an ELF file";
        return std::nullopt;
    }
    if (const char* problem = notAPpcSharedObject(header)) {
        error = path + ": " + problem;
        return std::nullopt;
    }
    // Section i starts at e_shoff + i × e_shentsize. With e_shoff 0x1000 and e_shentsize 40, the
    // third section (i = 2) is read at 0x1050.
    const std::streamoff sections = be32toh(header.e_shoff);
    const std::streamoff sectionSize = be16toh(header.e_shentsize);
    // With e_shnum 0 the loop does not run and the file counts as stripped.
    for (std::streamoff i = 0; i < be16toh(header.e_shnum); ++i) {
        Elf32_Shdr section{};
        if (!readAt(file, sections + i * sectionSize, section)) {
            error = path + ": its section headers are cut short";
            return std::nullopt;
        }
        if (be32toh(section.sh_type) == SHT_SYMTAB) {
            error = path + ": not stripped (it has a symbol table)";
            return std::nullopt;
        }
    }
    file.clear();
    // The size is the stream position at the end, read back with tellg.
    file.seekg(0, std::ios::end);
    return static_cast<long long>(file.tellg());
}
