/* Columns and the monthly balance table read by the state layouts of the
   personnel-expenditure annex (RS and SP courts). */

-- Commitments: annulled and sub-committed amounts (open balance of an
-- unpaid commitment) and the resource group of the commitment's source.
ALTER TABLE DESPES ADD ANULA NUMERIC(15,2) DEFAULT 0;
ALTER TABLE DESPES ADD SUBEMPENHADO NUMERIC(15,2) DEFAULT 0;
ALTER TABLE DESPES ADD FRG VARCHAR(3);

-- Allocations: resource group of the source.
ALTER TABLE DESDIS ADD FONGRUPO VARCHAR(3);

-- Journal lines: the expense category and link group of the entry.
ALTER TABLE CONDIA_TCE ADD CDCATEC VARCHAR(20);
ALTER TABLE CONDIA_TCE ADD VINGRUPO VARCHAR(3);

-- Monthly debit and credit of each account of the court's chart.
CREATE TABLE CONPLA_TCE_MES (
  BALCO VARCHAR(21) NOT NULL,
  MES   INTEGER NOT NULL,
  DEBIT NUMERIC(15,2),
  CREDI NUMERIC(15,2),
  CONSTRAINT PK_CONPLA_TCE_MES PRIMARY KEY (BALCO, MES)
);
