/*
 * Keeps one program-wide user record, created with defaults on first use.
 */
#include "current_user.h"

FuserInf &CurUser()
{
    static FuserInf user;
    return user;
}
