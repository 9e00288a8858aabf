#pragma once

// Stand-in for the QQ client kit's installed check: QQ counts as installed when its "mqqapi"
// scheme can be opened (tests and the desktop shell mark it available on the shared application).
class QQKit {
public:
    static bool isQQInstalled();
};
