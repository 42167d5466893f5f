#!/usr/bin/env python3
"""Where the bytes of the browser build's .wasm go: code size by library, from the code section
and the symbol map the link writes beside it (bulwark.html.symbols).
Usage: wasm-sizes.py build/web/bin/bulwark.wasm"""
import re
import sys


def leb(data, i):
    value = shift = 0
    while True:
        b = data[i]
        i += 1
        value |= (b & 0x7F) << shift
        shift += 7
        if b < 0x80:
            return value, i


def sections(data):
    i = 8
    while i < len(data):
        sid = data[i]
        size, j = leb(data, i + 1)
        yield sid, j, size
        i = j + size


# First match wins: a demangled or C name to the part of the game it belongs to.
GROUPS = [
    ("SQLite", r"^sqlite3|^_?sqlite"), ("OpenSSL libcrypto", r"^(EVP_|evp_|OPENSSL|CRYPTO|ossl_|SHA|sha|BN_|bn_|ERR_|OBJ_|ASN1|asn1|X509|x509|RSA|rsa|EC_|ec_|DH_|dh_|DSA|dsa|PEM|pem|BIO|bio_|OSSL|chacha|poly1305|aes|AES|des_|DES|md5|MD5|ripemd|whirlpool|sm[234]|cmac|hmac|HMAC|kdf|KDF|drbg|rand_|RAND|ecx|ECX|curve|x25519|x448|ed25519|ed448|siv|ocb|gcm|ccm|cipher|camellia|aria|seed|blowfish|BF_|cast|CAST|idea|rc[245]|RC[245]|mdc2|blake2|keccak|ossl|conf_|CONF|lh_|OPENSSL_|sk_|OSSL_|provider|PKCS|pkcs|EVP|i2d_|d2i_|ASN1_|CMS|cms_|OCSP|ocsp|TS_|ts_|CT_|SCT|UI_|DSO|ENGINE|dso_|engine_|decoder|encoder|store_|STORE|property|ossl_)"),
    ("SDL2", r"^SDL_|^Emscripten_|^SDL"), ("SDL2_mixer, vorbis, ogg", r"^(Mix_|vorbis|ogg|_vorbis|_ogg|ov_|mdct|drft|floor|res0|mapping0|vorbis_)"),
    ("SDL2_ttf, freetype", r"^(TTF_|FT_|ft_|tt_|cff|ps_|af_|t1_|pfr|bdf|pcf|sfnt|gray_|FTC|psh|ps2)"),
    ("libpng, libjpeg, zlib, SDL2_image", r"^(png_|jpeg_|jinit|jpeg|IMG_|inflate|deflate|crc32|adler|zcalloc|zcfree|_tr_|jsimd|decompress|jcopy|jround|jzero)"),
    ("pugixml", r"pugi::"), ("libplist", r"^(plist_|node_|bplist|xplist|base64|byte_array|hash_table|ptr_array|parse_|oplist)"),
    ("rapidjson", r"rapidjson::"), ("CLI11", r"CLI::"),
    ("game: battle, screens, data", r"^(GAME|HostBridge|DesktopHost|LeaderboardOverlay|InputScript|MonkeyPlayer|GameRunner|GameApplication|Astar|NodeMap|BuildingInfoMap|MapTextParser|EnemyConfig|\(anonymous namespace\))|GAME"),
    ("engine layer (bw::)", r"bw::"), ("C++ standard library", r"^(std::|void std::|bool std::|decltype|operator |__cxa|__cxx|__gxx|vtable|typeinfo|__dynamic_cast|__cxxabiv1|abi::|unsigned (int|long) std::|char const\* std::|int std::|long std::)"),
    ("C library", r"^(__|_?mem|str|printf|vfprintf|fmt_|pop_arg|malloc|free|dlmalloc|realloc|calloc|qsort|strto|scanf|sn?printf|atoi|fopen|fclose|fwrite|fread|ftell|fseek|open|read|write|close|stat|time|localtime|gmtime|mktime|exp|log|pow|sin|cos|tan|sqrt|floor|ceil|fmod|frexp|ldexp|round|atan|acos|asin|is[a-z]+|to(upper|lower)|wcs|mbr|wc|getenv|qsort)"),
]


def main():
    path = sys.argv[1]
    data = open(path, "rb").read()
    names = {}
    try:
        for line in open(path[: -len(".wasm")] + ".html.symbols", encoding="utf-8", errors="replace"):
            idx, _, name = line.rstrip("\n").partition(":")
            names[int(idx)] = name
    except OSError:
        print("no symbol map beside the .wasm; sizes by section only", file=sys.stderr)
    # The map writes names demangled, with some characters as \XX hex escapes.
    for k, name in names.items():
        names[k] = re.sub(r"\\([0-9a-f]{2})", lambda m: chr(int(m.group(1), 16)), name)
    imported = 0
    totals = {}
    section_sizes = {}
    kinds = {0: "custom", 1: "type", 2: "import", 3: "function", 5: "memory", 6: "global", 7: "export",
             9: "element", 10: "code", 11: "data"}
    for sid, start, size in sections(data):
        section_sizes[kinds.get(sid, str(sid))] = section_sizes.get(kinds.get(sid, str(sid)), 0) + size
        if sid == 2:  # count imported functions: code indices start after them
            count, i = leb(data, start)
            for _ in range(count):
                for _ in range(2):
                    n, i = leb(data, i)
                    i += n
                kind = data[i]
                i += 1
                if kind == 0:
                    _, i = leb(data, i)
                    imported += 1
                elif kind == 1:
                    i += 1
                    flags, i = leb(data, i)
                    _, i = leb(data, i)
                    if flags & 1:
                        _, i = leb(data, i)
                elif kind == 2:
                    flags, i = leb(data, i)
                    _, i = leb(data, i)
                    if flags & 1:
                        _, i = leb(data, i)
                elif kind == 3:
                    i += 2
        if sid == 10:
            count, i = leb(data, start)
            for k in range(count):
                body, j = leb(data, i)
                name = names.get(imported + k, "?")
                group = next((g for g, pattern in GROUPS if re.search(pattern, name)), "other")
                totals[group] = totals.get(group, 0) + body + (j - i)
                i = j + body
    print(f"{path}: {len(data) / 1e6:.2f} MB")
    for kind, size in sorted(section_sizes.items(), key=lambda kv: -kv[1]):
        print(f"  section {kind:10} {size / 1e6:6.2f} MB")
    for group, size in sorted(totals.items(), key=lambda kv: -kv[1]):
        print(f"  code {group:36} {size / 1e6:6.2f} MB")


main()
