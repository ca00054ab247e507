// The main window's settings at start-up: the first settings question.
#include "mainwindow/AnaFormAyarU.h"
#include "mainwindow/AnaFormU.h"

#include "data/D_GenelU.h"

bool IlkAyarlar(TAnaF& AnaF) {
    // If no opener is registered under TK_PrgAyarF, or the registered one is empty, start-up
    // carries on without asking.
    const auto ayarlar = AnaF.Formlar.Acicilar.find(QStringLiteral("TK_PrgAyarF"));
    if (ayarlar == AnaF.Formlar.Acicilar.end() || !ayarlar->second)
        return true;
    // The loop ends in three ways: when PARKADI holds non-blank text, when the user cancels, or
    // when the connection is gone.
    while (D_Genel && D_Genel->Vandrel_DB.connected()) {
        db::DataSet& a = D_Genel->Ayar_Ds;
        if (!a.active())
            a.open();
        if (!a.isEmpty() && !a.fieldByName(QStringLiteral("PARKADI")).asString().trimmed().isEmpty())
            return true;
        if (MesajKutusu(QStringLiteral("Programı kullanmaya başlamadan önce bazı ayarları yapmalısınız"),
                        QStringLiteral("Bilgi"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return false;
        // This puts the settings row into insert or edit mode before the window opens. An empty
        // dataset gets a new row.
        if (!a.editing()) {
            if (a.isEmpty())
                a.append();
            else
                a.edit();
        }
        ayarlar->second();
    }
    return true;
}
