# browser tests: to come
