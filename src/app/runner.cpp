// The headless runner and command line live here.
