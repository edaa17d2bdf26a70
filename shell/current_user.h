#pragma once

#include <QString>

#include <array>

// The logged-in user, filled once by the login and read everywhere after it.
struct FuserInf {
    QString Name;
    QString Bianma;
    int Id = 0;
    QString Jibie;
    int CorpId = 0;
    int OrgId = 0;
    int ManageStatus = 0;
    int RoleStatus = 0;
    std::array<bool, 17> Rights{}; // content rights 1..16; index 0 unused
};

// Program-wide, as the rest of the system expects; only the login writes it.
FuserInf &CurUser();
