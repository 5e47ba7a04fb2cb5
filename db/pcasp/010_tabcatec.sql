/* The chart-of-accounts database TCE_PCASP.FDB, a separate database of the
   suite (not part of KOLV<year>.FDB): the national expense categories by
   state and exercise. The personnel annex reads the categories of UF 'ZZ'
   (national), matched by the category code without its dots. */

CREATE TABLE TABCATEC (
  UF         VARCHAR(2) NOT NULL,
  ANO        VARCHAR(4) NOT NULL,
  CATEC      VARCHAR(20) NOT NULL,
  DESCRICAO  VARCHAR(250),
  CONSTRAINT PK_TABCATEC PRIMARY KEY (UF, ANO, CATEC)
);
