# The session file: its text written and read back, and what it refuses.
vorlix_test(session_tests session/session_file_test.cpp)
