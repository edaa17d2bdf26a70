#pragma once

// New names (and units) of detail items: in the company's tree table, in the shared catalogue
// db_Items and, for the revenue and cost items of one product, in their mirror (成组修改). A
// lettered item is a "p" or "c" item of the profit breakdown or the revenue and cost details;
// its mirror has the same code digits behind the other letter.

#include <QString>

// The item chosen in the tree.
struct TRenameItem {
    int Table = 0;
    QString Key;       // the node's item code
    QString Caption;   // the node's caption
};

// What the rename dialog shows first.
struct TRenameStart {
    QString Name;        // the caption, without its 收入/成本 suffix for a lettered item
    bool Group = false;  // 成组修改 ticked (else 单独修改)
    bool ChoiceShown = false;   // 成组修改 and 单独修改 offered at all
    bool UnitEditable = false;  // unit entry enabled
    QString Unit;        // the catalogue row's unit
};

// What the user chose.
struct TRenameChoice {
    QString Typed;       // the new name as typed, without the suffix
    bool Group = false;
    bool HasUnit = true; // 有单位 (else 无单位)
    QString UnitText;
};

// The names written: the item's own (the typed name with the item's suffix) and, with 成组修改 on a
// lettered item, the mirror's under MirrorKey (empty when no mirror was renamed).
struct TRenameResult {
    QString NewName;
    QString MirrorKey;
    QString MirrorName;
};

bool IsLetteredItem(int Table, const QString &Key);
// "收入" or "成本" when the caption ends with it, else empty.
QString NameSuffix(const QString &Caption);
// The code of the item's catalogue row: the code digits of a key that starts with a letter in the
// five-digit tables, else the key.
QString ItemCatalogueCode(int Table, const QString &Key);

TRenameStart RenameStart(const TRenameItem &Item);

// Writes the change for the company in one transaction. The typed name, trimmed, must not be
// empty (the caller refuses it); it passes the rule of every stored name (else
// appserver::NameRefused, nothing written).
TRenameResult RenameDetailItem(const TRenameItem &Item, const QString &Company, const TRenameChoice &Choice);
