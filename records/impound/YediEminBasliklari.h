#pragma once
// The captions of the impound list's columns and the marks its flags show:
// every impound column with the caption the card gives it (licence columns
// "Eh. ...", registration columns "Ruh. ..."), and the joined truck, team
// and firm columns.
#include "platform/db/DataSet.h"

// The caption of a column of the list; empty for a column it does not know.
QString YediEminListeBasligi(const QString& Alan);

// Puts the captions on the list's columns and the marks on its flags:
// "X" or blank for day, night, seizure and security, "Kazalı"/"Kazasız",
// "Ölümlü"/"Ölümsüz" and "Araçlı Kaza"/"Araçsız Kaza" for an accident.
void YediEminListeBasliklari(db::DataSetBase& Liste);
