// The till program beyond its login, loaded by retail-pos once the login is on screen.
#include "app/ShopProgram.h"
#include "app/forms/FirstRunDialog.h"
#include "app/forms/ProgramWindows.h"
#include "data/Sql.h"
#include "network/SyncCommand.h"

namespace {

class ShopProgramModule final : public ShopProgram
{
public:
    void attach(LoginShell& shell) override { shell.adopt(std::make_unique<ProgramWindows>(shell)); }
    void offerFirstRun(QWidget* parent) override { FirstRunDialog::offer(parent); }
    int sync(QString* summary, QString* error) override { return SyncCommand::run(Sql::db(), summary, error); }
};

} // namespace

extern "C" Q_DECL_EXPORT ShopProgram* retailShopProgram()
{
    static ShopProgramModule program;
    return &program;
}
