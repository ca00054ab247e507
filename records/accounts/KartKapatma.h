#pragma once
// Closing a record card with a pending change: "Yapılan değişiklikler
// kaydedilsin mi?" — Yes saves, No drops the change, Cancel keeps the card
// open. True when the card may close (the save or the drop went through).
namespace db {
class DataSetBase;
}

bool DegisiklikSorKapat(db::DataSetBase& DataSet);
