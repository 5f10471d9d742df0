/*
 * Start runs its steps in a fixed order: the resource library is bound before the variant's codes
 * are set up. The name and icon are read from the library before the objects are created. An
 * exception from any step is shown and becomes a false result. Finish, also run by the destructor,
 * frees the library before deleting the objects in reverse order of creation.
 */
#include "ProgramStart.h"

#include "FormConfig.h"
#include "FormMain.h"
#include "MessageBox.h"
#include "ModuleResources.h"
#include "PersCodes.h"
#include "ResourceFunctions.h"
#include "StreamDati.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <exception>

namespace {

constexpr int AppIconId = 10;

void ShowStartFailure(const QString& text)
{
    ShowMessageBox(nullptr, text, QApplication::applicationName(), MB_OK | MB_ICONSTOP);
}

void SetApplicationIcon()
{
    // An empty resource or a picture that fails to load leaves the application's default icon in
    // place.
    const std::string_view bytes = FindModuleResource(ResourceFunctionTable.Module, RT_GROUP_ICON, AppIconId);
    QPixmap icon;
    if (!bytes.empty() && icon.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), uint(bytes.size())))
        QApplication::setWindowIcon(QIcon(icon));
}

} // namespace

TProgramStart::~TProgramStart()
{
    Finish();
}

bool TProgramStart::Start(const std::string& resourceLibrary)
{
    try {
        if (!BindResourceLibrary(resourceLibrary)) {
            ShowStartFailure(QString::fromLatin1(ResourceFilesMissingText));
            return false;
        }
        ResourceFunctionTable.InitPers();
        InitPersCodes();
        SetApplicationIcon();
        QApplication::setApplicationName(ResourceAppName());
        CreateObjects();
        // Start counts as sound only when the data module's gas registry has a nonzero Tag; a zero
        // Tag returns false with no message shown here.
        return StreamDati->GasRegistryData->Tag != 0;
    } catch (const std::exception& e) {
        ShowStartFailure(QString::fromLocal8Bit(e.what()));
        return false;
    }
}

void TProgramStart::CreateObjects()
{
    StreamDati = new TStreamDati();
    FormMain = new TFormMain();
    FormConfig = new TFormConfig();
}

void TProgramStart::Run()
{
    FormMain->show();
    QApplication::exec();
}

void TProgramStart::Finish()
{
    FreeResourceLibrary();
    delete FormConfig;
    delete FormMain;
    delete StreamDati;
}
