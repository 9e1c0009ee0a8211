# The page's benchmark against its floor comes with the page.
