/*
 * Tells a waypoint database by the type and creator in its header alone.
 */
#include "pdb/database_signature.h"

#include "pdb/pdb_layout.h"

namespace zentrip {

bool StartsLikeDatabase(std::string_view bytes, std::string_view creatorCode) {
    const std::string_view type(pdb::kType.data(), pdb::kType.size());
    // Fewer than 68 bytes fail here first, as substr throws for an offset past the end.
    return bytes.size() >= pdb::kCreatorOffset + pdb::kCreatorSize &&
           bytes.substr(pdb::kTypeOffset, type.size()) == type &&
           bytes.substr(pdb::kCreatorOffset, pdb::kCreatorSize) == creatorCode;
}

}  // namespace zentrip
