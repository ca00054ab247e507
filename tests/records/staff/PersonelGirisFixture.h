#pragma once
// A main window in a fresh program folder, its staff forms handed over and
// its login dialog answered by the steps a test gives. The administrator's
// first login makes the database.
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "records/KayitFormlariU.h"
#include "tests/mainwindow/GirisFixture.h"

class PersonelGirisFixture : public GirisFixture {
protected:
    void SetUp() override {
        GirisFixture::SetUp();
        KayitFormlariniBagla(*f);
    }

    void personelEkle(int kod, const QString& kullanici, const QString& ozet, const QString& yetkiler,
                      const QString& ad, const QString& sicil = QString()) {
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement st(dm->Vandrel_DB, &tr);
        st.prepare("INSERT INTO PERSONEL (BLPERKODU, USERNAME, USERPWD, YETKILER, GIRISCIKIS, ADI, SOYADI, SICIL_NO) "
                   "VALUES (?, ?, ?, ?, 'H', ?, 'Kaya', ?)");
        st.setParam(0, kod);
        st.setParam(1, kullanici);
        st.setParam(2, ozet);
        st.setParam(3, yetkiler);
        st.setParam(4, ad);
        st.setParam(5, sicil.isEmpty() ? QVariant() : QVariant(sicil));
        st.execute();
        tr.commit();
    }
    QVariant deger(const QString& sql) {
        db::Transaction tr(dm->Vandrel_DB);
        db::Statement q(dm->Vandrel_DB, &tr);
        q.execute(sql);
        return q.fetch() ? q.value(0) : QVariant();
    }
};

// MD5 of "1234" in upper-case hexadecimal digits.
inline constexpr char kOzet1234[] = "81DC9BDB52D04DC20036DBD8313ED055";
