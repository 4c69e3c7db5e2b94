#pragma once

#include <QApplication>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <utility>
#include <vector>

namespace quorlan::test_support {

// Puts back what a test changes for the whole application, however the test
// ends: the layout direction, the application font, the substitutions of the
// given font families, and the translators parented to the application (where
// InstallPersianToolkitTranslation leaves its own). Deleting a translator
// also uninstalls it.
class ApplicationStateGuard {
public:
    explicit ApplicationStateGuard(QStringList substitutedFamilies = {})
        : direction_(QApplication::layoutDirection()), font_(QApplication::font())
    {
        for (QTranslator* translator : Translators())
            translators_.append(translator);
        for (const QString& family : std::as_const(substitutedFamilies))
            substitutions_.emplace_back(family, QFont::substitutes(family));
    }

    ~ApplicationStateGuard()
    {
        for (QTranslator* translator : Translators()) {
            if (!translators_.contains(QPointer<QTranslator>(translator)))
                delete translator;
        }
        for (const auto& [family, substitutes] : substitutions_) {
            QFont::removeSubstitutions(family);
            if (!substitutes.isEmpty())
                QFont::insertSubstitutions(family, substitutes);
        }
        QApplication::setFont(font_);
        QApplication::setLayoutDirection(direction_);
    }

    ApplicationStateGuard(const ApplicationStateGuard&) = delete;
    ApplicationStateGuard& operator=(const ApplicationStateGuard&) = delete;

private:
    static QList<QTranslator*> Translators()
    {
        QCoreApplication* app = QCoreApplication::instance();
        return app ? app->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly) : QList<QTranslator*>{};
    }

    Qt::LayoutDirection direction_;
    QFont font_;
    // Guarded pointers: a new translator may take the address of one deleted meanwhile.
    QList<QPointer<QTranslator>> translators_;
    std::vector<std::pair<QString, QStringList>> substitutions_;
};

} // namespace quorlan::test_support
