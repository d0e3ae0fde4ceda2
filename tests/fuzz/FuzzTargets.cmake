# Fuzz targets: each is one source file with LLVMFuzzerTestOneInput, plus the few game sources it
# reads. Seeds live in tests/fuzz/corpus/<name>/, inputs that once crashed in
# tests/fuzz/regressions/<name>/ (both are replayed by every build's tests).
#
# One more target is one line here, a <name>_fuzz.cpp and the two folders.
vozi_fuzz_target(map_entry   map_entry_fuzz.cpp   levels/MapCell.cpp)
vozi_fuzz_target(text_table  text_table_fuzz.cpp  ui/TextTableParser.cpp)
vozi_fuzz_target(script      script_fuzz.cpp      platform/headless/HeadlessScript.cpp engine/Time.cpp)
vozi_fuzz_target(settings    settings_fuzz.cpp    engine/Settings.cpp)
vozi_fuzz_target(winner_reply winner_reply_fuzz.cpp raffle/WinnerResponseData.cpp engine/Json.cpp)
