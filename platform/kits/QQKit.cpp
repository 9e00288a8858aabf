/*
 * Asks the shared application whether it can open a QQ URL.
 */
#include "QQKit.h"

#include "UIApplication.h"

bool QQKit::isQQInstalled()
{
    return UIApplication::sharedApplication().canOpenURL("mqqapi://");
}
