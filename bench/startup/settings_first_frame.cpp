// The program as it starts for a user, reporting its first complete frame
// (bench/startup/FirstFrame.h) and then ending. The first idle moment runs the program's own
// idle work (the setup-support component adds the header line and builds its hidden windows);
// complete means the next idle moment: the loop has run empty again, so every paint that the
// showing and the header line caused is done.
#include "app/Template.h"
#include "bench/startup/FirstFrame.h"
#include "platform/Program.h"

int main(int argc, char** argv) {
    return ui::RunProgram(argc, argv, [] {
        ui::Application->CreateForm<ui::TMainForm>();
        // The handler the main window's create handler hooked in (it unhooks itself).
        ui::TIdleEvent programIdle = ui::Application->OnIdle;
        ui::Application->OnIdle = [programIdle](ui::TObject* sender, bool& done) {
            if (programIdle) programIdle(sender, done);
            ui::Application->OnIdle = [](ui::TObject*, bool&) {
                ReportFirstFrame();
                ui::Application->Terminate();
            };
        };
    });
}
