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
// user can do; English, like the store's other file messages. The engine's
// words and the file's path follow each.
inline const QString kFileKeyNoLongerOpens = QStringLiteral(
    "The settings file no longer opens with the password this window was started with: another program has "
    "changed its password, or overwritten the start of the file. Start the window again with the new password "
    "(QUORLAN_DB_PASSWORD); if the password was not changed, restore the file from a copy or backup.");
inline const QString kFileDamaged = QStringLiteral(
    "The settings file is damaged. Restore it from a copy or backup, then start the window again.");
inline const QString kFileReplaced = QStringLiteral(
    "Another file was put in the place of the settings file while this window was open; nothing was written to "
    "either. Start the window again to work on the file now in place, or restore the settings file from a copy "
    "or backup if that file is not the right one.");
inline const QString kFileRemoved = QStringLiteral(
    "The settings file was removed while this window was open; nothing was written. Restore it from a copy or "
    "backup, then start the window again.");
// Said after each of them.
inline const QString kFileFailureAftermath = QStringLiteral(
    "Your entries are still in the boxes: note them before you close the window. On closing, the window will "
    "not copy the settings file into the development folders.");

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

// Fixed values of the boxes.
inline const QString kSqlServerAuthentication = QStringLiteral(u"SQL Server Authentication");
inline const QString kDefaultUserName = QStringLiteral(u"sa");

} // namespace quorlan::texts
