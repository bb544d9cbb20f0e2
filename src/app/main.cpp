#include "app/ui/TFormQ.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    tervane::app::TFormQ formQ;
    formQ.show();
    return application.exec();
}
