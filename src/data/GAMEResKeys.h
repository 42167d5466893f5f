// GAMEResKeys: the fixed key names of the four resource tables, index = identifier.
#pragma once

#include <string>

class GAMEResKeys {
public:
    enum class Table { Image, Text, Ui, Effect };
    // The key of an identifier, or "" out of range.
    static const char* key(Table table, int id);
    // The identifier of a key (first equal key from index 0), or -1.
    static int find(Table table, const std::string& key);
    static int count(Table table);
};
