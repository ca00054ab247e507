/*
 * Works out where the workstation's own main database lives and opens it. The user and password
 * come from the environment, with a fallback to built-in values. A missing database file is
 * created empty before the connection is made.
 */
#include "data/YerelVeritabani.h"

#include "data/BosVeritabani.h"
#include "data/D_GenelU.h"
#include "data/Genel.h"

#include <QFileInfo>

namespace {

// qEnvironmentVariable gives an empty string both for an unset variable and for one set to
// nothing, so both cases fall back to varsayilan.
QString ortam(const char* ad, const char* varsayilan) {
    const QString v = qEnvironmentVariable(ad);
    return v.isEmpty() ? QString::fromLatin1(varsayilan) : v;
}

// The match ignores case, so "Server" or "SERVER" also selects the server engine; any other value,
// or none, keeps the embedded engine.
bool sunucuIle() { return qEnvironmentVariable("VANDREL_ENGINE").compare("server", Qt::CaseInsensitive) == 0; }

} // namespace

QString YerelVeritabaniAdi() {
    const QString dosya = DataDizini() + QStringLiteral("VANDREL.FDB");
    return sunucuIle() ? QStringLiteral("localhost:") + dosya : dosya;
}

void YerelVeritabaniniAc(TD_Genel& Veri) {
    db::ConnectParams p;
    p.database = YerelVeritabaniAdi();
    p.user = ortam("VANDREL_DB_USER", "SYSDBA");
    p.password = ortam("VANDREL_DB_PASSWORD", "masterkey");
    p.charset = QStringLiteral("WIN1254");
    // The file test uses the bare path, because the "localhost:" prefix belongs only to the
    // connection name. Creation has to come before setParams and connect, or connect would meet no
    // file.
    if (!QFileInfo::exists(DataDizini() + QStringLiteral("VANDREL.FDB")))
        BosVeritabaniOlustur(p);
    Veri.Vandrel_DB.setParams(p);
    Veri.Vandrel_DB.connect();
}
