// The program file's version record, kept in a section of its own so that tools
// can read it back: `readelf -p .zns_version zns-word`.

#define ZNS_VERSION_FIELDS(X)                                                                 \
    X("CompanyName", "DIRadu")                                                                \
    X("FileDescription", "Text editor")                                                       \
    X("FileVersion", "1.1.3.2")                                                               \
    X("InternalName", "")                                                                     \
    X("LegalCopyright", "")                                                                   \
    X("LegalTrademarks", "")                                                                  \
    X("OriginalFilename", "")                                                                 \
    X("ProductName", "ZNS Office")                                                            \
    X("ProductVersion", "1.3.0.0")                                                            \
    X("Comments", "")

// Both arguments must be string literals, since the entry is built by joining adjacent literals:
// ProductName with ZNS Office gives StringFileInfo/041004E4/ProductName=ZNS Office and a NUL. An
// empty value still leaves its key and equals sign.
#define ZNS_VERSION_ENTRY(key, value) "StringFileInfo/041004E4/" key "=" value "\0"

extern "C" {
// The used attribute makes the compiler emit the array although nothing here refers to it. The NUL
// after each entry ends one string, so readelf -p lists them separately; without it neighbouring
// entries would run together.
[[gnu::used, gnu::section(".zns_version")]] const char zns_version_record[] =
    "FixedFileVersion=1.1.3.2\0"
    "FixedProductVersion=1.1.3.2\0"
    "FileFlagsMask=0x3F\0"
    "FileFlags=0\0"
    "FileOS=4\0"
    "FileType=1\0"
    "FileSubtype=0\0"
    "FileDate=0\0"
    "Translation=0410 04E4\0"
    ZNS_VERSION_FIELDS(ZNS_VERSION_ENTRY);
}
