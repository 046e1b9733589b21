#pragma once
// The permission id types without their ids: enough for a header that only passes an id along. Code
// that names an id includes store/permissionIds.h.
enum class RoomPermission : int;
enum class AccountPermission : int;
