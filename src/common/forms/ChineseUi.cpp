/*
 * Switches Qt's own texts to Chinese. The Chinese locale becomes the default, Qt's qtbase
 * translation is loaded from Qt's translations folder, and a small in-code translator supplies the
 * file-chooser texts that translation lacks. Both translators are children of the application and
 * are freed with it.
 */
#include "common/forms/ChineseUi.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Texts of Qt's file chooser that Qt's own Chinese translation leaves in English.
class MissingQtTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;

    // This translator loads no file, so answering false keeps it from counting as an empty
    // translator.
    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        static const QHash<QByteArray, QString> texts = {
            {"QAbstractFileIconProvider/Folder", QStringLiteral("文件夹")},
            {"QAbstractFileIconProvider/File Folder", QStringLiteral("文件夹")},
            {"QAbstractFileIconProvider/Drive", QStringLiteral("驱动器")},
            {"QAbstractFileIconProvider/Alias", QStringLiteral("别名")},
            {"QAbstractFileIconProvider/Shortcut", QStringLiteral("快捷方式")},
            {"QAbstractFileIconProvider/Unknown", QStringLiteral("未知")},
        };
        // The lookup key is "context/source". A text missing from the table gives an empty string,
        // which Qt treats as no translation and passes to the next translator.
        return texts.value(QByteArray(context) + '/' + sourceText);
    }
};

} // namespace

namespace ChineseUi {

bool install(QCoreApplication* app)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    // The translator is parented to the application. When loading fails it is freed at once
    // instead of sitting unused until exit.
    auto* translator = new QTranslator(app);
    // Looks for a qtbase file that matches the Chinese locale in Qt's translations folder.
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    // If this install fails, the file-chooser translator is not installed either, and the caller
    // gets false.
    if (!QCoreApplication::installTranslator(translator))
        return false;
    // Installed last, so asked first; it answers only for the texts it knows.
    return QCoreApplication::installTranslator(new MissingQtTexts(app));
}

} // namespace ChineseUi
