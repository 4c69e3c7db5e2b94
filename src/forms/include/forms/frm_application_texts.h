#pragma once

#include <QString>

// The window's own texts, character for character: the Persian ones use
// the Arabic yeh (U+064A) and keheh (U+06A9).
namespace quorlan::texts {

// Messages of the record commands.
inline const QString kSavedNew = QStringLiteral(u".اطلاعات با موفقيت ثبت شد");
inline const QString kSavedExisting = QStringLiteral(u"اطلاعات ويرايش شد");
inline const QString kDeleteQuestion = QStringLiteral(u"آيا از حذف اطلاعات مطمئن هستيد؟");
inline const QString kDeleteRefused = QStringLiteral(u"امکان حذف وجود ندارد.حداقل بايد يک رکورد وجود داشته باشد");
inline const QString kDeleted = QStringLiteral(u"اطلاعات حذف شد");
inline const QString kNoRowLeft = QStringLiteral(u"رکوردي در بانک اطلاعات يافت نشد.");
// A save that finds the row changed by another program since it was shown.
inline const QString kChangedElsewhere = QStringLiteral(
    u"اين رکورد پس از نمايش در برنامه ديگري تغيير کرده است و چيزي ثبت نشد. براي ثبت اطلاعات خود به جاي آن، دوباره ثبت را بزنيد");
// A delete the file did not allow (in use by another program, a full disk).
inline const QString kNotDeleted = QStringLiteral(u"اطلاعات حذف نشد");

// What became of the settings file while the window was open, and what the
// user can do. SQLCipher's words and the file's path follow each, as they
// come.
inline const QString kFileKeyNoLongerOpens = QStringLiteral(
    u"فايل تنظيمات ديگر با کلمه عبوري که اين پنجره با آن اجرا شد باز نمي\u200Cشود: برنامه ديگري کلمه عبور آن را "
    u"تغيير داده يا ابتداي فايل را بازنويسي کرده است. پنجره را با کلمه عبور جديد (QUORLAN_DB_PASSWORD) دوباره اجرا "
    u"کنيد؛ اگر کلمه عبور تغيير نکرده است، فايل را از يک نسخه کپي يا پشتيبان بازگردانيد.");
inline const QString kFileDamaged = QStringLiteral(
    u"فايل تنظيمات آسيب ديده است. آن را از يک نسخه کپي يا پشتيبان بازگردانيد و سپس پنجره را دوباره اجرا کنيد.");
inline const QString kFileReplaced = QStringLiteral(
    u"در مدتي که اين پنجره باز بود، فايل ديگري جاي فايل تنظيمات را گرفت؛ در هيچ\u200Cيک از آن دو چيزي نوشته نشد. "
    u"براي کار با فايلي که اکنون در جاي آن است، پنجره را دوباره اجرا کنيد؛ اگر آن فايل درست نيست، فايل تنظيمات را "
    u"از يک نسخه کپي يا پشتيبان بازگردانيد.");
inline const QString kFileRemoved = QStringLiteral(
    u"در مدتي که اين پنجره باز بود، فايل تنظيمات حذف شد و چيزي نوشته نشد. آن را از يک نسخه کپي يا پشتيبان "
    u"بازگردانيد و سپس پنجره را دوباره اجرا کنيد.");
// Said after each of them.
inline const QString kFileFailureAftermath = QStringLiteral(
    u"اطلاعاتي که وارد کرده\u200Cايد هنوز در کادرها باقي است: پيش از بستن پنجره آن\u200Cها را يادداشت کنيد. با "
    u"بستن پنجره، فايل تنظيمات در پوشه\u200Cهاي توسعه کپي نخواهد شد.");
// What follows when Exit's own read is the first to meet the failure: the
// window closes as soon as the message is answered.
inline const QString kFileFailureOnExit = QStringLiteral(
    u"پنجره اکنون بسته مي\u200Cشود و اطلاعاتي که وارد کرده\u200Cايد ذخيره نمي\u200Cشود. فايل تنظيمات در پوشه\u200Cهاي توسعه کپي نخواهد شد.");
// Before SQLCipher's own words, and before the file's path.
inline const QString kEngineSaid = QStringLiteral(u"پيام موتور پايگاه داده: ");
inline const QString kSettingsFileIs = QStringLiteral(u"فايل تنظيمات: ");

// Why the settings file could not be reached at start-up, and who can
// change that. %1 is the folder's path; the group and the user's name are
// written as the system has them, the administrator's commands follow on
// lines of their own.
inline const QString kFolderOfAGroup =
    QStringLiteral(u"دسترسي مجاز نيست: پوشه فايل تنظيمات، %1، متعلق به گروه %2 است و %3 عضو آن گروه نيست.");
inline const QString kFileOfAGroup =
    QStringLiteral(u"دسترسي مجاز نيست: فايل تنظيمات متعلق به گروه %1 است و %2 عضو آن گروه نيست.");
inline const QString kThisUser = QStringLiteral(u"اين کاربر");
inline const QString kAddToTheGroup = QStringLiteral(
    u"مدير سيستم با اين فرمان کاربر را به گروه اضافه مي\u200Cکند؛ تغيير از ورود بعدي کاربر به سيستم اعمال مي\u200Cشود:");
inline const QString kOrWith = QStringLiteral(u"يا با:");
inline const QString kFolderNotEntered = QStringLiteral(
    u"دسترسي مجاز نيست: اين کاربر اجازه ورود به پوشه فايل تنظيمات، %1، را ندارد. از مدير سيستم اجازه دسترسي به آن "
    u"را بخواهيد.");
inline const QString kFileNotReadable = QStringLiteral(
    u"دسترسي مجاز نيست: اين کاربر اجازه خواندن فايل تنظيمات را ندارد. از مدير سيستم اجازه خواندن آن را بخواهيد "
    u"(و براي تغيير آن، اجازه نوشتن را).");
inline const QString kFileReadOnly =
    QStringLiteral(u"فايل تنظيمات فقط خواندني است. براي تغيير آن، اجازه نوشتن در فايل و پوشه آن را بخواهيد.");
inline const QString kFileMissing = QStringLiteral(u"فايل تنظيمات پيدا نشد. آن را با اين فرمان بسازيد:");

// Messages of the check before a save, in the order the boxes are tested.
inline const QString kEnterCompany = QStringLiteral(u".لطفآ نام شرکت/سازمان را وارد کنيد");
inline const QString kEnterServer = QStringLiteral(u".لطفآ نام سرور را وارد کنيد");
inline const QString kEnterDatabase = QStringLiteral(u".لطفآ پايگاه داده را وارد کنيد");
inline const QString kEnterConnectionType = QStringLiteral(u".لطفآ نوع ارتباط را وارد کنيد");
inline const QString kEnterUserName = QStringLiteral(u".لطفآ نام کاربر را وارد کنيد");
inline const QString kEnterPassword = QStringLiteral(u".لطفآ کلمه عبور را وارد کنيد");
inline const QString kPasswordNotStorable = QStringLiteral(u".کلمه عبور نويسه\u200Cاي دارد که قابل ذخيره نيست");

// Captions of the window.
inline const QString kDefaultCaption = QStringLiteral(u"پيش فرض");
inline const QString kPasswordLabel = QStringLiteral(u":کلمه عبور");
inline const QString kUserNameLabel = QStringLiteral(u":نام کاربر");
inline const QString kDatabaseLabel = QStringLiteral(u":پايگاه داده");
inline const QString kConnectionTypeLabel = QStringLiteral(u":نوع ارتباط");
inline const QString kServerLabel = QStringLiteral(u":(DataBase IP) نام سرور");
inline const QString kCompanyLabel = QStringLiteral(u":نام شرکت/سازمان");
inline const QString kWindowTitleLabel = QStringLiteral(u"فرم تنظيمات سيستم يکپارچه مديريت اطلاعات- Quorlan");
inline const QString kExitCaption = QStringLiteral(u"     خروج     ");
inline const QString kNewCaption = QStringLiteral(u"جديد");
inline const QString kSaveCaption = QStringLiteral(u"ثبت");
inline const QString kPreviousCaption = QStringLiteral(u"قبلي");
inline const QString kNextCaption = QStringLiteral(u"بعدي");
inline const QString kSearchCaption = QStringLiteral(u"جستجو");
inline const QString kDeleteCaption = QStringLiteral(u"حذف");
// What a screen reader calls the panel of the toolbar.
inline const QString kToolbarName = QStringLiteral(u"نوار ابزار");

// Fixed values of the boxes.
inline const QString kSqlServerAuthentication = QStringLiteral(u"SQL Server Authentication");
inline const QString kDefaultUserName = QStringLiteral(u"sa");

} // namespace quorlan::texts
