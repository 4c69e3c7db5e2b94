// The bare reference of the frame benchmarks: a plain Qt window of six line
// edits and a check box, with nothing of the settings window's own (no
// fonts, translation, database or right-to-left layout).

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    for (int i = 0; i < 6; ++i)
        layout->addWidget(new QLineEdit(QStringLiteral("text"), &window));
    layout->addWidget(new QCheckBox(QStringLiteral("check"), &window));
    window.setWindowTitle(QStringLiteral("bare window"));
    window.show();
    return app.exec();
}
