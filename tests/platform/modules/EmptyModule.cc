// A module with nothing but the version record its build gives it.
int EmptyModuleMarker = 0;
